/*
 * Turns a list of command-line arguments into a ReaderOptions, or stops at the first thing wrong
 * with it and says so in Chinese and in English. parseReaderArguments walks the arguments and
 * looks each option up in a constant table; its lambda take finds the value and refuses repeats,
 * and apply stores the result. An array of what was typed, indexed by setting, is shared by these
 * steps and then by checkCombination, which can judge options against each other only once all are
 * read. The same table, handed on as HelpEntry rows, gives readerUsage its list of options.
 */
#include "readeroptions.h"

#include "channellist.h"
#include "checkverdict.h"
#include "duration.h"
#include "gains.h"
#include "helpwords.h"
#include "optiontext.h"
#include "readerhelp.h"

#include <algorithm>
#include <tuple>

namespace reader
{

namespace
{

// What an option sets, as distinct from how it is spelled: --header and --no-header are two rows
// with one Setting, so giving both counts as a repeat. The values index the array of typed
// options, so they must run from 0 without gaps and Count must stay last.
enum class Setting {
    Gain,
    Passes,
    Interval,
    Duration,
    Channels,
    Output,
    Append,
    Format,
    Summary,
    Quiet,
    Header,
    Utc,
    Check,
    Discard,
    Serial,
    Operator,
    Help,
    Version,
    Count
};
// The size of the array that records how each setting was typed; a Setting added before Count
// enlarges it by itself.
constexpr int SettingCount = int(Setting::Count);

// One row of the table. Whether value is null also steers the parser: with a name there the option
// must get a value, with null it must not.
struct Option {
    Setting setting;
    // Kept with its two dashes, as the parser compares it with the argument's text up to any "=".
    const char *name;  // the long form
    // Kept without its dash. Case counts: 'c' is --channels and 'C' is --check.
    char shortName;    // 0: none
    const char *value; // the value's name in --help; null for a switch
    // Its explanation in --help, in English and in Chinese, each one unbroken text that --help
    // wraps; "{gains}" stands for the gain list. Words that differ by platform are helpwords'.
    const char *help;
    // Must carry the same "{gains}" marker as the English where the gain list belongs, since
    // readerUsage fills in whichever text it picked.
    const char *chineseHelp;
};

// Every option, one row each: the parser, the check for repeats and --help all read this table.
constexpr Option Options[] = {
    {Setting::Gain, "--gain", 'g', "G", "the gain, {gains}; 1 by default",
     "增益，{gains}；默认为 1"},
    {Setting::Passes, "--passes", 'n', "N",
     "how many passes to read; 0 reads until interrupted; 1 by default, no limit with --duration",
     "读取的次数；0 表示一直读到被中断为止；默认为 1 次，给了 --duration 则不限次数"},
    {Setting::Interval, "--interval", 'i', "MS",
     "milliseconds from the start of one pass to the start of the next; 1000 by default",
     "从一次读取开始到下一次读取开始的毫秒数；默认为 1000"},
    {Setting::Duration, "--duration", 'd', "TIME",
     "take the passes due before TIME from the first: a number, which may have a fraction or an "
     "exponent, with s, m, h or d for seconds (the default), minutes, hours or days; 0 or inf for "
     "no limit, the default",
     "只读从第一次读取起、TIME 之前到时的各次：一个数，可以带小数或指数，后面加 s、m、h 或 d，"
     "表示秒（默认）、分、时或天；0 或 inf 表示不限时长，这也是默认值"},
    {Setting::Channels, "--channels", 'c', "LIST",
     "only these channels' columns, in channel order: channels and ranges such as 0-7,12,31; all "
     "32 by default",
     "只输出这些通道的列，按通道顺序排列：写通道号和范围，例如 0-7,12,31；默认为全部 32 路"},
    {Setting::Output, "--output", 'o', "FILE",
     "write the lines to FILE, created or emptied first, rather than to standard output",
     "把各行写到文件 FILE（先创建或清空），而不是写到标准输出"},
    {Setting::Append, "--append", 'a', nullptr, "add the lines at the end of --output's file",
     "把各行接在 --output 文件的末尾"},
    {Setting::Format, "--format", 0, "FORMAT",
     "csv, or jsonl for a JSON object a line; csv by default",
     "csv，或 jsonl：每行一个 JSON 对象；默认为 csv"},
    {Setting::Summary, "--summary", 's', nullptr, helpwords::SummaryHelp,
     helpwords::SummaryHelpChinese},
    {Setting::Quiet, "--quiet", 'q', nullptr, helpwords::QuietHelp, helpwords::QuietHelpChinese},
    {Setting::Header, "--header", 0, nullptr,
     "write first the line that names the columns (time, ch00, ...); the default",
     "先写一行列名（time, ch00, ...）；这是默认做法"},
    {Setting::Header, "--no-header", 0, nullptr, "leave that line out", "不写这一行"},
    {Setting::Utc, "--utc", 0, nullptr,
     "give each pass's time in UTC, ending \"Z\", rather than in local time",
     "每次读取的时间用 UTC 表示，以“Z”结尾，而不用本地时间"},
    {Setting::Check, "--check", 'C', "LIMITS",
     "check the board against the limits file LIMITS, CSV of "
     "channel,gain,expected_mv,tolerance_mv[,max_stdev_mv]: at each gain it names, --passes "
     "passes (10 by default) once --discard are thrown away; a report row for each channel and "
     "gain; status 0 if all pass, 3 if any fails",
     "按限值文件 LIMITS 检查板卡，它是 CSV，列为 "
     "channel,gain,expected_mv,tolerance_mv[,max_stdev_mv]：在其中每个增益下读 --passes 次"
     "（默认 10 次），读之前先丢弃 --discard 次；每个通道和增益报告一行；全部合格时状态为 0，"
     "有不合格的为 3"},
    {Setting::Discard, "--discard", 0, "N",
     "with --check, passes read and thrown away at each gain before its passes; 1 by default",
     "与 --check 一起用：每个增益下先读后丢弃的次数，让输入稳定；默认为 1"},
    {Setting::Serial, "--serial", 0, "TEXT",
     "with --check, the board's serial number for the report",
     "与 --check 一起用：写进报告的板卡序列号"},
    {Setting::Operator, "--operator", 0, "TEXT",
     "with --check, who checked the board, for the report", "与 --check 一起用：写进报告的检查人"},
    {Setting::Help, "--help", 'h', nullptr, "show this text and exit", "显示本说明后退出"},
    {Setting::Version, "--version", 'V', nullptr, "show the program's version and exit",
     "显示程序的版本后退出"},
};

// Matches the whole name, so a shortened form such as "--pass" is unknown. The result points into
// the constant table and stays valid for the whole run; null means no such option.
const Option *longOption(const std::string &name)
{
    for (const Option &option : Options)
        if (name == option.name)
            return &option;
    return nullptr;
}

const Option *shortOption(char name)
{
    // Rows with shortName 0 are passed over first, or a zero character inside an argument would
    // match the first option that has no short form.
    for (const Option &option : Options)
        if (option.shortName && name == option.shortName)
            return &option;
    return nullptr;
}

// Reads a count from 0 to `largest` into `count`, and words the two ways it can fail differently:
// text that is no whole number, and a number past the limit. `spelled` is the option as the user
// wrote it, so that the message speaks of "-n" or "--passes" accordingly.
std::optional<Refusal> readCount(const std::string &spelled, const std::string &value,
                                 long long largest, long long &count)
{
    switch (readWholeNumber(value, largest, count)) {
    case Number::Whole:
        return std::nullopt;
    case Number::NotWhole:
        return Refusal{spelled + " 取 0 或更大的整数，不能是" + quotedChinese(value) + "。",
                       spelled + " takes a whole number from 0 up, not " + quoted(value)};
    // Leaves the switch for the message below, which names the limit.
    case Number::TooLarge:
        break;
    }
    const std::string most = std::to_string(largest);
    return Refusal{spelled + " 最大取 " + most + "，不能是" + quotedChinese(value) + "。",
                   spelled + " takes at most " + most + ", not " + quoted(value)};
}

// Sets what `option`, given as `spelled` ("-g" or "--gain"), stands for; `value` is null for a
// switch.
std::optional<Refusal> apply(const Option &option, const std::string &spelled,
                             const std::string *value, ReaderOptions &options)
{
    // The cases that read *value rely on take, which has already refused an option whose row names
    // a value but that came without one. The switch has no default, so a compiler can warn when a
    // new Setting is not handled.
    switch (option.setting) {
    case Setting::Gain: {
        // The value is compared as it was typed, not as a number, and its position in the list
        // becomes the gain code: "4" is third among 1, 2, 4, 8 and gives code 2.
        const auto gain = std::find(board::Gains.begin(), board::Gains.end(), *value);
        if (gain == board::Gains.end())
            return Refusal{spelled + " 只取 " + gainList("、", " 或 ") + "，不能是" +
                               quotedChinese(*value) + "。",
                           spelled + " takes " + gainList(", ", " or ") + ", not " +
                               quoted(*value)};
        options.gainCode = static_cast<std::int16_t>(gain - board::Gains.begin());
        return std::nullopt;
    }
    case Setting::Passes:
        return readCount(spelled, *value, MaxPasses, options.passes);
    case Setting::Interval:
        return readCount(spelled, *value, MaxIntervalMs, options.intervalMs);
    case Setting::Duration:
        // Fills two fields: the time limit, and endless for a run without one.
        // parseReaderArguments looks at both to settle the default number of passes.
        return readDuration(spelled, *value, options.durationNs, options.endless);
    case Setting::Channels:
        return readChannelList(spelled, *value, options.channels);
    case Setting::Output:
    case Setting::Check:
        // An empty name can come from "--output=" or from an empty argument after the option.
        // Refusing it here means that a check that has a value also has a name.
        if (value->empty())
            return Refusal{spelled + " 需要一个文件名。", spelled + " needs a file name"};
        (option.setting == Setting::Output ? options.output : options.check) = *value;
        return std::nullopt;
    case Setting::Format:
        if (*value == "csv" || *value == "jsonl") {
            options.format = *value == "csv" ? OutputFormat::Csv : OutputFormat::JsonLines;
            return std::nullopt;
        }
        return Refusal{spelled + " 只取 csv 或 jsonl，不能是" + quotedChinese(*value) + "。",
                       spelled + " takes csv or jsonl, not " + quoted(*value)};
    case Setting::Discard:
        return readCount(spelled, *value, MaxCheckPasses, options.discard);
    case Setting::Serial:
    case Setting::Operator:
        if (value->empty())
            return Refusal{spelled + " 需要一段文字。", spelled + " needs some text"};
        (option.setting == Setting::Serial ? options.serial : options.operatorName) = *value;
        return std::nullopt;
    // Stands for no option and has no row in the table; listed so that the switch covers the whole
    // enum.
    case Setting::Count:
        break;
    case Setting::Header:
        // Two rows lead here, so the row's own name tells which one was given.
        options.header = std::string(option.name) == "--header";
        return std::nullopt;
    case Setting::Summary:
        options.summary = true;
        return std::nullopt;
    case Setting::Append:
        options.append = true;
        return std::nullopt;
    case Setting::Quiet:
        options.quiet = true;
        return std::nullopt;
    case Setting::Utc:
        options.utc = true;
        return std::nullopt;
    case Setting::Help:
        options.help = true;
        return std::nullopt;
    case Setting::Version:
        options.version = true;
        return std::nullopt;
    }
    return std::nullopt;
}

// What --check takes beside it, and what it takes alone: the options as `given`, typed.
std::optional<Refusal> checkCombination(ReaderOptions &options, const std::string *given)
{
    // Taken from the options rather than from `given`; both agree, as apply stores a file name
    // whenever it accepts --check.
    const bool check = options.check.has_value();
    // Goes by what was typed, not by the values stored: "--gain 1" leaves gainCode at its default
    // 0, yet beside --check it must still be refused. When several clash, the first in this list
    // is named, whatever their order on the command line.
    for (const auto &[setting, why, whyInEnglish] :
         {std::tuple{Setting::Gain, "限值文件给出了增益", "the limits file gives the gains"},
          std::tuple{Setting::Channels, "限值文件给出了通道", "the limits file gives the channels"},
          std::tuple{Setting::Duration, "检查读 --passes 给出的次数",
                     "a check reads as many passes as --passes gives"},
          std::tuple{Setting::Summary, "检查写它自己的报告", "a check writes its own report"},
          std::tuple{Setting::Append, "每份检查报告单独写一个文件",
                     "each check's report is a file of its own"}}) {
        const std::string &typed = given[int(setting)];
        if (check && !typed.empty())
            return Refusal{quotedChinese(typed) + "不能和 --check 一起用：" + why + "。",
                           quoted(typed) + " does not go with --check: " + whyInEnglish};
    }
    // The reverse rule: these three mean something only to a check, so without one they are
    // refused rather than silently ignored.
    for (const Setting setting : {Setting::Discard, Setting::Serial, Setting::Operator}) {
        const std::string &typed = given[int(setting)];
        if (!check && !typed.empty())
            return Refusal{quotedChinese(typed) + "只能和 --check 一起用。",
                           quoted(typed) + " goes with --check only"};
    }
    const std::string &append = given[int(Setting::Append)];
    // With --check, --append has already been refused above, so this concerns plain readings only.
    if (!append.empty() && !options.output)
        return Refusal{
            quotedChinese(append) + "只能和 --output 一起用：它把各行接在那个文件的末尾。",
            quoted(append) + " goes with --output only: it adds the lines at the end of that file"};
    // Tests the value here, not whether the option was typed, so "--check limits.csv --format csv"
    // passes. Any other format can only have come from --format, so there is typed text to quote.
    if (check && options.format != OutputFormat::Csv)
        return Refusal{quotedChinese(given[int(Setting::Format)]) +
                           "不能和 --check 一起用：检查报告是 CSV。",
                       quoted(given[int(Setting::Format)]) +
                           " does not go with --check: a check's report is CSV"};
    // What follows settles the passes of a check; for plain readings they are already settled.
    if (!check)
        return std::nullopt;
    const std::string &passes = given[int(Setting::Passes)];
    // Without --passes the field still holds the 1 meant for plain readings, so a check puts its
    // own 10 there. A given 0, "until interrupted" elsewhere, falls below 2 and is refused.
    if (passes.empty())
        options.passes = DefaultCheckPasses;
    else if (options.passes < 2 || options.passes > MaxCheckPasses)
        return Refusal{"和 --check 一起用时，--passes 取 2 到 " + std::to_string(MaxCheckPasses) +
                           "（标准差至少要两次读数），不能是" + quotedChinese(passes) + "。",
                       "with --check, --passes takes 2 to " + std::to_string(MaxCheckPasses) +
                           " (a standard deviation needs two passes), not " + quoted(passes)};
    return std::nullopt;
}

// Shared by the long and the short form, so both are refused in the same words.
Refusal unknownOption(const std::string &name)
{
    return {"没有选项" + quotedChinese(name) + "。", "unknown option " + quoted(name)};
}

} // namespace

// On a refusal `error` holds two lines with a newline between them and none at the end; on success
// it is left as it was. --help and --version do not cut the parse short: a mistake elsewhere on
// the line is still refused.
std::optional<ReaderOptions> parseReaderArguments(const std::vector<std::string> &arguments,
                                                  std::string &error)
{
    ReaderOptions options;
    // How each setting was given first, as typed, to name it if it comes again.
    std::string given[SettingCount];
    // Once set, each further argument is refused as stray, even one spelled like an option.
    bool optionsEnded = false;
    // The next argument not yet used. The loop and take both advance it, which is how a value in
    // an argument of its own is kept from being read as an option.
    size_t next = 0;

    // The option `option`, named `spelled`, with the value written into its argument if any
    // (`attached`, as in "--gain=4" or "-g4"), else the next argument if it takes one.
    const auto take = [&](const Option &option, const std::string &spelled,
                          const std::optional<std::string> &attached,
                          const std::string &asTyped) -> std::optional<Refusal> {
        std::optional<std::string> value = attached;
        std::string occurrence = asTyped;
        // The next argument is taken whatever it looks like, so "--output --utc" writes to a file
        // named "--utc". An attached empty value, as in "--output=", counts as a value and does
        // not reach for the next argument.
        if (option.value && !value) {
            if (next == arguments.size())
                return Refusal{"选项 " + spelled + " 缺少取值。",
                               "option " + spelled + " needs a value"};
            value = arguments[next++];
            // Makes the record read as typed, "--gain 4", for the message if the setting comes
            // again.
            occurrence += ' ' + *value;
        } else if (!option.value && value) {
            return Refusal{"选项 " + spelled + " 不带取值。",
                           "option " + spelled + " takes no value"};
        }
        // Indexed by setting, not by spelling, so "-g 2" and "--gain=4" meet in one place.
        std::string &first = given[int(option.setting)];
        // Empty can stand for "not given yet" because a recorded occurrence starts with at least a
        // dash. The test comes before apply, so a repeated option is refused as a repeat even if
        // its second value is bad too.
        if (!first.empty())
            return Refusal{quotedChinese(occurrence) + "重复了前面的" + quotedChinese(first) +
                               "：每个选项只能给一次。",
                           quoted(occurrence) + " repeats " + quoted(first) +
                               ": give each option once"};
        first = occurrence;
        // The pointer is to the local copy of the value, which lasts for the call; apply must not
        // keep it.
        return apply(option, spelled, value ? &*value : nullptr, options);
    };

    while (next < arguments.size()) {
        const std::string argument = arguments[next++];
        std::optional<Refusal> refusal;
        // Too short to be an option: an empty argument or a lone "-", which is not taken to mean
        // standard output here.
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            refusal = Refusal{"多余的参数" + quotedChinese(argument) + "：本程序只接受选项。",
                              "unexpected argument " + quoted(argument) +
                                  ": the program takes options only"};
        } else if (argument == "--") {
            // Has to be tested before the branch for long options, which would look up "--" as a
            // name. A second "--" is stray.
            optionsEnded = true;
        } else if (argument[1] == '-') {
            // Splits at the first "=": "--gain=4" gives the name "--gain" and the value "4", and
            // "--serial=a=b" keeps "a=b" whole. Without an "=", substr up to npos yields the
            // entire argument as the name.
            const size_t equals = argument.find('=');
            const std::string name = argument.substr(0, equals);
            std::optional<std::string> attached;
            if (equals != std::string::npos)
                attached = argument.substr(equals + 1);
            if (const Option *option = longOption(name))
                refusal = take(*option, name, attached, argument);
            else
                refusal = unknownOption(name);
        } else {
            // Short options, run together as in "-Vh" or "-n5": one that takes a value takes the
            // rest of the argument, or the next argument.
            for (size_t at = 1; at < argument.size() && !refusal; ++at) {
                // Each letter is given its own dash, so that a message about the q in "-Vq" speaks
                // of "-q".
                const std::string spelled = std::string("-") + argument[at];
                // A letter outside ASCII is not an option; the argument is named whole.
                const bool ascii = static_cast<unsigned char>(argument[at]) < 0x80;
                const Option *option = ascii ? shortOption(argument[at]) : nullptr;
                if (!option) {
                    // Part of a multi-byte character would be unreadable in a message, hence the
                    // whole argument in that case.
                    refusal = unknownOption(ascii ? spelled : argument);
                } else if (option->value && at + 1 < argument.size()) {
                    // In "-qn5" the q is taken as a switch, then n takes "5", recorded as "-n5".
                    // An "=" is not split off here: "-g=4" offers "=4" as the gain, which is
                    // refused.
                    refusal = take(*option, spelled, argument.substr(at + 1),
                                   spelled + argument.substr(at + 1));
                    // The rest of the argument was the value, so its characters must not be read
                    // as further letters.
                    break;
                } else {
                    // Either a switch, after which the loop goes on to the next letter, or an
                    // option with a value as the last letter, which take fills from the next
                    // argument.
                    refusal = take(*option, spelled, std::nullopt, spelled);
                }
            }
        }
        // The first refusal ends the parse, and the options set so far are dropped with it.
        if (refusal) {
            error = refusal->chinese + '\n' + refusal->english;
            return std::nullopt;
        }
    }
    // A time alone decides how long a run lasts: one pass is the default only without one.
    if ((options.durationNs > 0 || options.endless) && given[int(Setting::Passes)].empty())
        options.passes = 0;
    // Comes after the whole line is read, so the order of options does not matter: "--append
    // --output f" is as good as the reverse.
    if (const std::optional<Refusal> refusal = checkCombination(options, given)) {
        error = refusal->chinese + '\n' + refusal->english;
        return std::nullopt;
    }
    return options;
}

// Builds one HelpEntry per table row, in table order, and leaves the wrapping and the two columns
// to helpText.
std::string readerUsage(bool chinese, size_t columns)
{
    std::vector<HelpEntry> entries;
    for (const Option &option : Options) {
        // A copy, since the table is constant and the gain list has to be put into the text.
        std::string help = chinese ? option.chineseHelp : option.help;
        // The 7 is the length of "{gains}". Just the first marker in a text is replaced, so a text
        // may hold one at most.
        if (const size_t gains = help.find("{gains}"); gains != std::string::npos)
            help.replace(gains, 7, chinese ? gainList("、", " 或 ") : gainList(", ", " or "));
        entries.push_back({option.shortName, option.name, option.value, help});
    }
    // A "\n" in the intro and the closing ends a paragraph, so the literals are split for the
    // source's sake alone, and the lone "\n" leaves a blank line before and after the options.
    if (chinese)
        return helpText("用法：torva5820-read [选项]...\n"
                        "读取 TORVA-5820 板卡的 32 路输入，每次读取向标准输出写一行 CSV：先是这次"
                        "读取的本地时间，然后是各通道的读数，单位为毫伏。\n"
                        "\n",
                        entries,
                        "\n"
                        "每个选项只能给一次，“--”表示选项到此结束；打开板卡之前会先检查全部选项。"
                        "一次读取用时超过间隔时，会跳过它超出的时间点，并在标准错误上说明。" +
                            std::string(helpwords::ExitStatusesChinese),
                        columns);
    return helpText("Usage: torva5820-read [OPTION]...\n"
                    "Reads the 32 inputs of the TORVA-5820 board and writes one CSV line a pass to "
                    "standard output: the pass's local time, then each channel's reading in "
                    "millivolts.\n"
                    "\n",
                    entries,
                    "\n"
                    "Each option is given once, and \"--\" ends the options; all are checked "
                    "before the board is opened. A pass that takes longer than the interval skips "
                    "the grid points it overran, and standard error says so. " +
                        std::string(helpwords::ExitStatuses),
                    columns);
}

// Both lines end in a newline, unlike the error text of parseReaderArguments, which leaves its
// last one to the caller.
std::string helpPointer()
{
    return "请运行“torva5820-read --help”查看用法。\n"
           "Try 'torva5820-read --help' for more information.\n";
}

} // namespace reader
