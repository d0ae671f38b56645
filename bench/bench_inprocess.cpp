// In-process figures, each beside the floor it is measured against.

#include "acquisitionpass.h"
#include "checksink.h"
#include "readingsink.h"
#include "sampleconversion.h"

#include <QApplication>
#include <QLineEdit>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <memory>

namespace
{

std::array<double, 4096> allMillivolts()
{
    std::array<double, 4096> values{};
    for (int code = 0; code < 4096; ++code)
        values[code] = code * 10000 / 4096.0;
    return values;
}

// FormatReadout over all 4096 masked codes; items = conversions.
void conversion_FormatReadout(benchmark::State &state)
{
    for (auto _ : state)
        for (int code = 0; code < 4096; ++code)
            benchmark::DoNotOptimize(FormatReadout(code));
    state.SetItemsProcessed(state.iterations() * 4096);
}
BENCHMARK(conversion_FormatReadout);

// std::to_chars of the 4096 readings, each text handed to `use`.
template <typename Use> void toCharsOfAllReadings(benchmark::State &state, Use use)
{
    const auto values = allMillivolts();
    char text[32];
    for (auto _ : state)
        for (double value : values) {
            auto result =
                std::to_chars(text, text + sizeof text, value, std::chars_format::general, 15);
            use(text, result.ptr);
        }
    state.SetItemsProcessed(state.iterations() * 4096);
}

// The floor: std::to_chars of the same 4096 readings.
void conversion_to_chars(benchmark::State &state)
{
    toCharsOfAllReadings(state,
                         [](const char *, const char *end) { benchmark::DoNotOptimize(end); });
}
BENCHMARK(conversion_to_chars);

// For scale: std::to_chars of the same readings into a new QString each, the allocation that
// every readout text needs.
void conversion_to_chars_into_QString(benchmark::State &state)
{
    toCharsOfAllReadings(state, [](const char *text, const char *end) {
        benchmark::DoNotOptimize(QString::fromLatin1(text, int(end - text)));
    });
}
BENCHMARK(conversion_to_chars_into_QString);

struct Boxes {
    Boxes()
    {
        for (auto &box : boxes)
            box = new QLineEdit(&window);
        window.show();
    }
    QWidget window;
    std::array<QLineEdit *, acquisition::ChannelCount> boxes{};
};

std::unique_ptr<Boxes> boxes;

// One pass with a driver that costs nothing and boxes that take no text: the pass's own work.
void pass_own_work(benchmark::State &state)
{
    acquisition::ChannelSamples samples{};
    std::int16_t code = 0;
    for (auto _ : state)
        acquisition::RunAcquisitionPass(
            [&](int) { return code++; }, samples,
            [](int, const QString &text) { benchmark::DoNotOptimize(text.constData()); });
}
BENCHMARK(pass_own_work);

// One pass of torva5820-read with a driver that costs nothing: the gain, the 32 raw codes and
// what its output makes of them, through the same sink as a run: the time and every channel's
// column of the CSV line or the JSON object, with --summary each channel's running figures, or
// with --check each checked channel's tally.
void reader_pass(benchmark::State &state, reader::ReadingSink &sink)
{
    acquisition::ChannelSamples samples{};
    std::int16_t code = 0;
    for (auto _ : state) {
        sink.passBegins();
        const std::int16_t gainCode = sink.nextGain(0);
        acquisition::ReadAcquisitionPass(
            [&](int) { return static_cast<std::int16_t>(code++ + gainCode); }, samples);
        const std::string text = sink.pass(samples);
        benchmark::DoNotOptimize(text.data());
    }
}
void reader_pass_own_work(benchmark::State &state)
{
    const reader::ReaderOptions options;
    reader_pass(state, *reader::readingSink(options, true));
}
BENCHMARK(reader_pass_own_work);
void reader_pass_jsonl_own_work(benchmark::State &state)
{
    reader::ReaderOptions options;
    options.format = reader::OutputFormat::JsonLines;
    reader_pass(state, *reader::readingSink(options, true));
}
BENCHMARK(reader_pass_jsonl_own_work);
void reader_pass_summary_own_work(benchmark::State &state)
{
    reader::ReaderOptions options;
    options.summary = true;
    reader_pass(state, *reader::readingSink(options, true));
}
BENCHMARK(reader_pass_summary_own_work);
// A check of all 32 channels at every gain, each with a noise limit: every pass tallies them all,
// and no pass runs past the check's last.
void reader_pass_check_own_work(benchmark::State &state)
{
    reader::Refusal refusal;
    const auto limits =
        reader::parseLimitsFile("bench.csv",
                                "channel,gain,expected_mv,tolerance_mv,max_stdev_mv\n"
                                "0-31,1,5000,5,2\n0-31,2,5000,5,2\n0-31,4,5000,5,2\n"
                                "0-31,8,5000,5,2\n",
                                refusal);
    reader::CheckSink sink(
        *limits, 0, reader::MaxCheckPasses, {}, true, [] { return std::string(); },
        [] { return true; });
    reader_pass(state, sink);
}
BENCHMARK(reader_pass_check_own_work);

// One whole pass into 32 real boxes.
void pass_with_boxes(benchmark::State &state)
{
    acquisition::ChannelSamples samples{};
    std::int16_t code = 0;
    for (auto _ : state)
        acquisition::RunAcquisitionPass([&](int) { return code++; }, samples,
                                        [&](int channel, const QString &text) {
                                            boxes->boxes[channel]->setText(text);
                                            boxes->boxes[channel]->setCursorPosition(0);
                                        });
}
BENCHMARK(pass_with_boxes);

// The floor for a pass: 32 bare setText calls with prepared texts.
void pass_bare_setText(benchmark::State &state)
{
    std::array<QString, 2> texts = {QStringLiteral("1000.9765625"), QStringLiteral("5000")};
    int turn = 0;
    for (auto _ : state) {
        for (QLineEdit *box : boxes->boxes)
            box->setText(texts[turn]);
        turn ^= 1;
    }
}
BENCHMARK(pass_bare_setText);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    boxes = std::make_unique<Boxes>();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    boxes.reset();
    return 0;
}
