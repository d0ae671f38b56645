#include "readeroptions.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

namespace reader
{

namespace
{

// A whole number from 0 up: digits only, no sign, no blanks, no overflow.
std::optional<long long> count(const std::string &text)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    errno = 0;
    char *end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno == ERANGE || *end != '\0')
        return std::nullopt;
    return value;
}

} // namespace

std::optional<ReaderOptions> parseReaderArguments(const std::vector<std::string> &arguments,
                                                  std::string &error)
{
    ReaderOptions options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string name = arguments[i];
        std::optional<std::string> value;
        if (const auto equals = name.find('='); name.rfind("--", 0) == 0 && equals != name.npos) {
            value = name.substr(equals + 1);
            name.erase(equals);
        }
        const bool takesValue = name == "--gain" || name == "--passes" || name == "--interval";
        if (takesValue && !value) {
            if (i + 1 == arguments.size()) {
                error = "option " + name + " needs a value";
                return std::nullopt;
            }
            value = arguments[++i];
        } else if (!takesValue && value) {
            error = "option " + name + " takes no value";
            return std::nullopt;
        }

        if (name == "--gain") {
            static const char *const gains[] = {"1", "2", "4", "8"};
            bool known = false;
            for (std::int16_t code = 0; code < 4; ++code) {
                if (*value == gains[code]) {
                    options.gainCode = code;
                    known = true;
                }
            }
            if (!known) {
                error = "--gain takes 1, 2, 4 or 8, not \"" + *value + "\"";
                return std::nullopt;
            }
        } else if (name == "--passes" || name == "--interval") {
            const auto number = count(*value);
            // An interval in milliseconds is kept within what the clock's arithmetic can hold.
            const long long ceiling = name == "--passes" ? std::numeric_limits<long long>::max()
                                                         : 1000LL * 1000 * 1000 * 1000;
            if (!number || *number > ceiling) {
                error = name + " takes a whole number from 0 up, not \"" + *value + "\"";
                return std::nullopt;
            }
            (name == "--passes" ? options.passes : options.intervalMs) = *number;
        } else if (name == "--header" || name == "--no-header") {
            options.header = name == "--header";
        } else if (name == "--utc") {
            options.utc = true;
        } else if (name == "--help" || name == "-h") {
            options.help = true;
        } else if (name == "--version") {
            options.version = true;
        } else {
            error = "unknown option \"" + name + "\"";
            return std::nullopt;
        }
    }
    return options;
}

std::string readerUsage()
{
    return "Usage: torva5820-read [--gain 1|2|4|8] [--passes N] [--interval MS] "
           "[--header|--no-header] [--utc]\n"
           "Reads the 32 inputs of the TORVA-5820 board and writes one CSV line a pass:\n"
           "the pass's local time, then each channel's reading in millivolts.\n"
           "\n"
           "  --gain G       gain 1, 2, 4 or 8 (default 1)\n"
           "  --passes N     passes to read; 0 reads until interrupted (default 1)\n"
           "  --interval MS  milliseconds from one pass to the next (default 1000)\n"
           "  --no-header    leave out the line that names the columns\n"
           "  --utc          times in UTC, ending \"Z\", rather than local time\n"
           "  --help         show this text\n"
           "  --version      show the program's version\n"
           "\n"
           "Exit status: 0 every pass written (or a run of --passes 0 ended by a signal or a\n"
           "closed output); 1 the driver library or an entry point is missing; 2 no board;\n"
           "64 a usage error; 128 + N ended by signal N before the passes were written.\n";
}

} // namespace reader
