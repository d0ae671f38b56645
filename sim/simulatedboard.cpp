// A simulated TORVA-5820 built as the board's driver library. Each channel has an input of its own:
// steady levels, slow sine waves, ramps, noisy inputs and one floating input. The gain code scales
// the input by 1, 2, 4 or 8 and clips at 12-bit full scale; the upper 4 bits of every raw code
// carry the channel number, as many boards of this kind do. A fourth entry point, which the maker's
// driver lacks, says that this is the simulated board, so that its readings are never taken for a
// real board's.

#include "simulatedclock.h"
#include "simulatedreport.h"
#include "zb7730abi.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

constexpr double FullSpanMillivolts = 10000.0;
constexpr int FullScaleCode = 4095;
constexpr std::int32_t IssuedHandle = 0x5820;
constexpr double Pi = 3.14159265358979323846;
constexpr long DefaultConversionMicroseconds = 5;
constexpr long MaximumConversionMicroseconds = 1000000;

enum class Kind { Steady, Sine, Ramp, Noisy, Floating };

struct Input {
    Kind kind;
    double levelMillivolts;     // steady level, sine or ramp centre, noise mean
    double amplitudeMillivolts; // sine amplitude, ramp half-height, noise spread
    double periodSeconds;       // sine and ramp period
};

// clang-format off
constexpr Input Inputs[32] = {
    {Kind::Steady,    0,    0,  0}, {Kind::Steady, 1000,    0,  0},
    {Kind::Steady, 2500,    0,  0}, {Kind::Steady, 5000,    0,  0},
    {Kind::Steady, 7500,    0,  0}, {Kind::Steady, 9990,    0,  0},
    {Kind::Sine,   1200, 1000,  7}, {Kind::Sine,   1200, 1000, 11},
    {Kind::Sine,   1200, 1000, 13}, {Kind::Sine,   1200, 1000, 17},
    {Kind::Sine,   2500, 2000, 19}, {Kind::Sine,   2500, 2000, 23},
    {Kind::Sine,   2500, 2000, 29}, {Kind::Sine,   2500, 2000, 31},
    {Kind::Sine,   5000, 4500, 37}, {Kind::Sine,   5000, 4500, 41},
    {Kind::Sine,   5000, 4500, 43}, {Kind::Sine,   5000, 4500, 47},
    {Kind::Sine,    600,  500, 53}, {Kind::Sine,    600,  500, 59},
    {Kind::Sine,    600,  500, 61}, {Kind::Sine,    600,  500, 67},
    {Kind::Ramp,   5000, 5000, 10}, {Kind::Ramp,   5000, 5000, 30},
    {Kind::Ramp,   1250, 1250, 20}, {Kind::Ramp,   1250, 1250, 60},
    {Kind::Noisy,  3300,   40,  0}, {Kind::Noisy,  1500,   15,  0},
    {Kind::Noisy,   800,  120,  0}, {Kind::Noisy,  6000,   60,  0},
    {Kind::Noisy,   300,   80,  0}, {Kind::Floating, 5000, 300, 0},
};
// clang-format on

struct Settings {
    bool boardPresent = true;
    long conversionMicroseconds = DefaultConversionMicroseconds;
};

// What is wrong with a setting's value, if anything.
enum class Fault { None, Empty, NotAWholeNumber, OutOfRange };

struct Setting {
    Fault fault = Fault::None;
    long value = 0;
    const char *text = nullptr; // as set, or null when unset
};

// Reads a whole number from minimum to maximum from the environment: decimal digits alone, a minus
// sign before them at most.
Setting readSetting(const char *name, long minimum, long maximum)
{
    Setting setting;
    setting.text = std::getenv(name);
    const char *text = setting.text;
    if (!text)
        return setting;
    const char *digits = *text == '-' ? text + 1 : text;
    if (*text == '\0') {
        setting.fault = Fault::Empty;
    } else if (*digits == '\0' || std::strspn(digits, "0123456789") != std::strlen(digits)) {
        setting.fault = Fault::NotAWholeNumber;
    } else {
        // A number beyond a long reads as the largest or the smallest long: out of range too.
        setting.value = std::strtol(text, nullptr, 10);
        if (setting.value < minimum || setting.value > maximum)
            setting.fault = Fault::OutOfRange;
    }
    return setting;
}

// A complaint of the simulated board, in Chinese and then in English, a line each.
void complain(const std::string &chinese, const std::string &english)
{
    simulated::report("模拟 TORVA-5820：" + chinese + "\nsimulated TORVA-5820: " + english + "\n");
}

Settings readSettings()
{
    Settings settings;
    const Setting noBoard = readSetting("ZB7730_SIM_NO_BOARD", 0, 1);
    if (noBoard.fault == Fault::None && noBoard.text)
        settings.boardPresent = noBoard.value == 0;
    else if (noBoard.fault != Fault::None)
        complain(std::string("环境变量 ZB7730_SIM_NO_BOARD 的值“") + noBoard.text +
                     "”既不是 0 也不是 1，已忽略，按有板卡模拟。解决办法：要模拟没有板卡就设为 "
                     "1，有板卡就设为 0，或者删除这个变量。",
                 std::string("ignoring ZB7730_SIM_NO_BOARD=\"") + noBoard.text +
                     "\", which is neither 0 nor 1, and simulating a board that is present. What "
                     "to do: set it to 1 for no board or to 0 for a board, or unset it.");

    const Setting conversion =
        readSetting("ZB7730_SIM_CONVERSION_US", 0, MaximumConversionMicroseconds);
    if (conversion.fault == Fault::None && conversion.text) {
        settings.conversionMicroseconds = conversion.value;
    } else if (conversion.fault != Fault::None) {
        const bool empty = conversion.fault == Fault::Empty;
        const bool notANumber = conversion.fault == Fault::NotAWholeNumber;
        const std::string fallback = std::to_string(DefaultConversionMicroseconds);
        const std::string maximum = std::to_string(MaximumConversionMicroseconds);
        complain(std::string("环境变量 ZB7730_SIM_CONVERSION_US 的值“") + conversion.text + "”" +
                     (empty        ? "是空的"
                      : notANumber ? "不是整数"
                                   : "超出范围") +
                     "，已忽略，每次转换按 " + fallback +
                     " 微秒模拟。解决办法：把它设成一次转换所需的微秒数，即 0 到 " + maximum +
                     " 之间的整数，不带单位，或者删除这个变量。",
                 std::string("ignoring ZB7730_SIM_CONVERSION_US=\"") + conversion.text +
                     "\", which is " +
                     (empty        ? "empty"
                      : notANumber ? "not a whole number"
                                   : "out of range") +
                     ", and taking " + fallback +
                     " microseconds for each conversion. What to do: set it to the microseconds "
                     "one conversion takes, a whole number from 0 to " +
                     maximum + " without a unit, or unset it.");
    }
    return settings;
}

struct Board {
    bool open = false;
    Settings settings;
    simulated::Clock::time_point openedAt;
    std::uint32_t noiseState = 0x12345678u;
    double floatingMillivolts = Inputs[31].levelMillivolts;
};

Board board;

// Uniform in [-1, 1), from a xorshift generator: cheap and the same on every run.
double nextNoise()
{
    std::uint32_t x = board.noiseState;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    board.noiseState = x;
    return static_cast<double>(x) / 2147483648.0 - 1.0;
}

double inputMillivolts(int channel, double seconds)
{
    const Input &input = Inputs[channel];
    switch (input.kind) {
    case Kind::Steady:
        return input.levelMillivolts;
    case Kind::Sine:
        return input.levelMillivolts +
               input.amplitudeMillivolts * std::sin(2 * Pi * seconds / input.periodSeconds);
    case Kind::Ramp: {
        const double phase = std::fmod(seconds, input.periodSeconds) / input.periodSeconds;
        return input.levelMillivolts + input.amplitudeMillivolts * (2 * phase - 1);
    }
    case Kind::Noisy:
        // The sum of three uniforms is close enough to a normal spread for a panel.
        return input.levelMillivolts +
               input.amplitudeMillivolts * (nextNoise() + nextNoise() + nextNoise());
    case Kind::Floating:
        board.floatingMillivolts += 20 * nextNoise();
        board.floatingMillivolts =
            std::clamp(board.floatingMillivolts, input.levelMillivolts - input.amplitudeMillivolts,
                       input.levelMillivolts + input.amplitudeMillivolts);
        return board.floatingMillivolts;
    }
    return 0;
}

} // namespace

extern "C" {

ZB7730_EXPORT std::int32_t ZB7730_CALL ZB7730_Open(std::int32_t *handle, std::int32_t index)
{
    board.settings = readSettings();
    if (!board.settings.boardPresent || index != 0 || !handle)
        return 0;
    *handle = IssuedHandle;
    board.open = true;
    board.openedAt = simulated::now();
    return 1;
}

ZB7730_EXPORT std::int32_t ZB7730_CALL ZB7730_AD(std::int32_t handle, std::int32_t channel,
                                                 std::int16_t gain)
{
    if (!board.open || handle != IssuedHandle || channel < 0 || channel > 31 || gain < 0 ||
        gain > 3)
        return 0;
    simulated::pass(std::chrono::microseconds(board.settings.conversionMicroseconds));
    const double seconds = std::chrono::duration<double>(simulated::now() - board.openedAt).count();
    const double amplified = inputMillivolts(channel, seconds) * (1 << gain);
    const long code = std::lround(amplified * 4096.0 / FullSpanMillivolts);
    const int clipped = static_cast<int>(std::clamp<long>(code, 0, FullScaleCode));
    return static_cast<std::uint16_t>(((channel & 0xF) << 12) | clipped);
}

ZB7730_EXPORT std::int32_t ZB7730_CALL ZB7730_Close(std::int32_t handle)
{
    if (!board.open || handle != IssuedHandle)
        return 0;
    board.open = false;
    return 1;
}

ZB7730_EXPORT std::int32_t ZB7730_CALL ZB7730_IsSimulator()
{
    return 1;
}

} // extern "C"
