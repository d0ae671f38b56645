// torva5820-read's command line: what each form gives, every form that is refused before the
// board is opened, and the usage that explains them.

#include "gains.h"
#include "readerhelp.h"
#include "readeroptions.h"

#include <QOperatingSystemVersion>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>
#include <initializer_list>
#include <tuple>
#include <utility>

using reader::parseReaderArguments;

// Lets a list of arguments serve as a column type: addColumn, the << of a row and QFETCH handle
// values through Qt's metatype system. It has to stand at global scope, ahead of the first use of
// the type in a table.
Q_DECLARE_METATYPE(std::vector<std::string>)

class TestReaderOptions : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with its table by name alone, the table's slot ending in _data.
    // outputFile, usageTextsUnbroken and usageInBothLanguagesOptionForOption have no table and run
    // once each; the others run once for each row.
    void accepted_data();
    void accepted();
    void switches_data();
    void switches();
    void refused_data();
    void refused();
    void durations_data();
    void durations();
    void durationsRefused_data();
    void durationsRefused();
    void channelListsRefused_data();
    void channelListsRefused();
    void outputFile();
    void check_data();
    void check();
    void checkRefused_data();
    void checkRefused();
    void utcOnlyWhenAsked_data();
    void utcOnlyWhenAsked();
    void usageExplainsEveryOption_data();
    void usageExplainsEveryOption();
    void usageAtAWidth_data();
    void usageAtAWidth();
    void usageTextsUnbroken();
    void usageInThePlatformsWords_data();
    void usageInThePlatformsWords();
    void usageInBothLanguagesOptionForOption();
    void usageStatesTheDefaultsInUse_data();
    void usageStatesTheDefaultsInUse();
};

namespace
{

// The arguments of a command line split at its blanks; '' stands for an empty argument, as a
// shell passes "" or an unset variable in quotes.
std::vector<std::string> words(const char *line)
{
    // Splits at the blank character only, so a tab stays inside its argument: "-n 3\t" gives "-n"
    // and "3\t", which the rows on stray blanks rely on. Empty parts are dropped, so an empty line
    // gives no arguments at all, and an empty argument has to be written as ''. No argument built
    // here can contain a blank.
    const QStringList parts = QString::fromUtf8(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    std::vector<std::string> result;
    for (const QString &part : parts)
        result.push_back(part == QLatin1String("''") ? std::string() : part.toStdString());
    return result;
}

// The channels of a list such as "0-3,31", as the mask of a 32-bit word.
qulonglong mask(std::initializer_list<std::pair<int, int>> ranges)
{
    // Bit n stands for channel n, and both ends of a range count. {{0, 7}, {12, 12}, {31, 31}}
    // gives 0xFF, 0x1000 and 0x80000000, together 0x800010FF. The shifted 1 is unsigned and 64
    // bits wide, so channel 31 does not run into the sign bit of an int.
    qulonglong bits = 0;
    for (const auto &[first, last] : ranges)
        for (int channel = first; channel <= last; ++channel)
            bits |= 1ULL << channel;
    return bits;
}

// Bits 0 to 31 set, the same value as mask({{0, 31}}).
constexpr qulonglong AllChannels = 0xFFFFFFFFULL;

// Columns on a terminal: two for a Chinese character, full-width punctuation and the curly quotes
// (wide on a Chinese terminal), one for any other.
int columns(const QString &line)
{
    // The test measures lines by its own count rather than asking the code under test. The whole
    // chain of || is the condition of the ?:, so a character adds 2 if it meets one of the three
    // tests and 1 otherwise: 以“Z” gives 2+2+1+2 = 7.
    int count = 0;
    for (const QChar c : line)
        count += c.unicode() >= 0x2E80 || c == QChar(0x201C) || c == QChar(0x201D) ? 2 : 1;
    return count;
}

// The explanation beside `option` ("-g, --gain G") in `usage`, its lines joined by blanks.
QString explanationOf(const QString &usage, const QString &option)
{
    // The first group takes the rest of the option's line, the second the lines after it that
    // start with ten or more blanks. Names are indented by 2 or 6 blanks, so the next option ends
    // the match. This works where explanations stand beside the names, as at 79 columns where they
    // start at column 23, and not at 39, where they start at column 8 on lines below.
    const QRegularExpression line(QStringLiteral("\n  %1 +(\\S.*)\n((?: {10,}\\S.*\n)*)")
                                      .arg(QRegularExpression::escape(option)));
    const QRegularExpressionMatch match = line.match(usage);
    // Wrapped lines are joined with a single blank, so English reads as if it had never been
    // wrapped. Chinese would gain a blank inside a sentence at each wrap, which is why its
    // patterns are tried on unwrapped text. If the option is not found the result is empty, and
    // the calling tests then fail on it.
    return (match.captured(1) + QLatin1Char(' ') + match.captured(2)).simplified();
}

// The same explanation line for line, each without the blanks before it.
QString explanationLinesOf(const QString &usage, const QString &option)
{
    // The same pattern as in explanationOf, but the breaks are kept as newlines. On text that
    // should not wrap, a break that should not be there then shows in the comparison instead of
    // being smoothed into a blank.
    const QRegularExpression line(QStringLiteral("\n  %1 +(\\S.*)\n((?: {10,}\\S.*\n)*)")
                                      .arg(QRegularExpression::escape(option)));
    const QRegularExpressionMatch match = line.match(usage);
    QStringList lines{match.captured(1)};
    for (const QString &next : match.captured(2).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        lines << next.trimmed();
    return lines.join(QLatin1Char('\n'));
}

// A width at which nothing wraps: each option's explanation, and each paragraph, on one line.
constexpr size_t Unwrapped = 100000;

// Gives the usage as a QString, for the regular expressions and the counting of characters rather
// than of UTF-8 bytes.
QString usageAt(bool chinese, size_t columns)
{
    return QString::fromStdString(reader::readerUsage(chinese, columns));
}

// Asked at run time; usageInThePlatformsWords_data uses it to pick the rows for the system the
// test runs on.
bool onWindows()
{
    return QOperatingSystemVersion::currentType() == QOperatingSystemVersion::Windows;
}

} // namespace

void TestReaderOptions::accepted_data()
{
    // The values of a row follow the order of these columns, and their types have to match
    // exactly, hence the LL endings: a plain 1 would be an int where a qlonglong is expected.
    QTest::addColumn<std::vector<std::string>>("arguments");
    QTest::addColumn<int>("gainCode");
    QTest::addColumn<qlonglong>("passes");
    QTest::addColumn<qlonglong>("intervalMs");
    QTest::addColumn<bool>("header");
    QTest::addColumn<qulonglong>("channels");
    const qulonglong all = AllChannels;
    // The baseline for the table: gain code 0, one pass, 1000 ms, a header and 32 channels. Other
    // rows differ from it only in what their arguments set.
    QTest::newRow("defaults") << words("") << 0 << 1LL << 1000LL << true << all;
    QTest::newRow("gain 1") << words("--gain 1") << 0 << 1LL << 1000LL << true << all;
    // The code is the power of two of the gain, not the gain itself: 1, 2, 4 and 8 become 0, 1, 2
    // and 3.
    QTest::newRow("gain 2") << words("--gain 2") << 1 << 1LL << 1000LL << true << all;
    QTest::newRow("gain 4") << words("--gain=4") << 2 << 1LL << 1000LL << true << all;
    QTest::newRow("gain 8") << words("--gain 8") << 3 << 1LL << 1000LL << true << all;
    // 0 passes is a value with its own meaning, no limit, and is not replaced by the default of 1.
    QTest::newRow("until interrupted") << words("--passes 0") << 0 << 0LL << 1000LL << true << all;
    QTest::newRow("passes, interval, no header")
        << words("--passes 3 --interval 250 --no-header") << 0 << 3LL << 250LL << false << all;
    QTest::newRow("interval 0") << words("--interval=0") << 0 << 1LL << 0LL << true << all;
    QTest::newRow("header asked for") << words("--header") << 0 << 1LL << 1000LL << true << all;
    // The largest signed 64-bit number. One more is refused in refused_data, so the two rows hold
    // the limit from both sides.
    QTest::newRow("the largest count") << words("--passes 9223372036854775807") << 0
                                       << 9223372036854775807LL << 1000LL << true << all;
    // 10^12 ms is 10^18 ns, which still fits a signed 64-bit count; 1000000000001 is refused in
    // refused_data.
    QTest::newRow("the largest interval")
        << words("--interval 1000000000000") << 0 << 1LL << 1000000000000LL << true << all;
    // Leading zeros do not switch to octal: 0010 is 10, not 8.
    QTest::newRow("leading zeros") << words("-n 007 -i 0010") << 0 << 7LL << 10LL << true << all;
    // Short forms, with the value apart or attached, and run together.
    QTest::newRow("-g -n -i") << words("-g 4 -n 3 -i 250") << 2 << 3LL << 250LL << true << all;
    QTest::newRow("values attached") << words("-g8 -n5 -i0") << 3 << 5LL << 0LL << true << all;
    QTest::newRow("a switch run into a short option")
        << words("-n2") << 0 << 2LL << 1000LL << true << all;
    // A closing -- is accepted when nothing comes after it; refused_data has the rows where
    // something does.
    QTest::newRow("-- ends the options") << words("-n 2 --") << 0 << 2LL << 1000LL << true << all;
    QTest::newRow("channels, then --")
        << words("--channels 3 -n 1 --") << 0 << 1LL << 1000LL << true << mask({{3, 3}});
    // Channel lists: in channel order whatever the order written.
    QTest::newRow("channels 0-7,12,31") << words("--channels 0-7,12,31") << 0 << 1LL << 1000LL
                                        << true << mask({{0, 7}, {12, 12}, {31, 31}});
    // The result is a set of bits, so the order in which the list was written leaves no trace in
    // it.
    QTest::newRow("channels out of order") << words("-c 31,0,12-13") << 0 << 1LL << 1000LL << true
                                           << mask({{0, 0}, {12, 13}, {31, 31}});
    QTest::newRow("one channel, attached")
        << words("-c0") << 0 << 1LL << 1000LL << true << mask({{0, 0}});
    QTest::newRow("a range of one")
        << words("--channels=5-5") << 0 << 1LL << 1000LL << true << mask({{5, 5}});
    QTest::newRow("every channel") << words("-c 0-31") << 0 << 1LL << 1000LL << true << all;
    // 0-15 and 16-31 touch without sharing a channel, so together they are the full set. Ranges
    // that share one, such as 0-8,8-9, are refused.
    QTest::newRow("ranges that meet")
        << words("-c 0-15,16-31 --no-header") << 0 << 1LL << 1000LL << false << all;
}

void TestReaderOptions::accepted()
{
    QFETCH(std::vector<std::string>, arguments);
    QFETCH(int, gainCode);
    QFETCH(qlonglong, passes);
    QFETCH(qlonglong, intervalMs);
    QFETCH(bool, header);
    QFETCH(qulonglong, channels);
    std::string error;
    const auto options = parseReaderArguments(arguments, error);
    // Has to come before the options are dereferenced: on a refusal it ends the function and
    // prints the parser's message as the reason.
    QVERIFY2(options, error.c_str());
    QCOMPARE(int(options->gainCode), gainCode);
    QCOMPARE(options->passes, passes);
    QCOMPARE(options->intervalMs, intervalMs);
    QCOMPARE(options->header, header);
    // The channels are converted to a number, bit n for channel n, to be compared with what mask
    // built.
    QCOMPARE(qulonglong(options->channels.to_ullong()), channels);
    QVERIFY(!options->help && !options->version);
}

void TestReaderOptions::switches_data()
{
    QTest::addColumn<std::vector<std::string>>("arguments");
    QTest::addColumn<bool>("help");
    QTest::addColumn<bool>("version");
    QTest::newRow("--help") << words("--help") << true << false;
    QTest::newRow("-h") << words("-h") << true << false;
    QTest::newRow("--version") << words("--version") << false << true;
    QTest::newRow("-V") << words("-V") << false << true;
    // Two switches in one argument both count, and asking for help does not hide the request for
    // the version.
    QTest::newRow("run together") << words("-Vh") << true << true;
    QTest::newRow("before --") << words("-V --") << false << true;
    QTest::newRow("summary among them") << words("-s -V") << false << true;
}

void TestReaderOptions::switches()
{
    QFETCH(std::vector<std::string>, arguments);
    QFETCH(bool, help);
    QFETCH(bool, version);
    std::string error;
    const auto options = parseReaderArguments(arguments, error);
    QVERIFY2(options, error.c_str());
    QCOMPARE(options->help, help);
    QCOMPARE(options->version, version);
    // The expected summary is worked out from the arguments instead of having a column. It looks
    // for the exact word "-s", so a row that spells it --summary or runs it into another switch
    // would need a different check.
    QCOMPARE(options->summary,
             std::find(arguments.begin(), arguments.end(), "-s") != arguments.end());
}

void TestReaderOptions::refused_data()
{
    // The second column is a piece of the English line, enough to tell one refusal from another.
    // The whole wording, Chinese included, is compared for durations, channel lists and --check in
    // the tables that feed refusedWhole.
    QTest::addColumn<std::vector<std::string>>("arguments");
    QTest::addColumn<QString>("says");
    // A long name has to be given in full: --channel is not taken as short for --channels.
    QTest::newRow("unknown option") << words("--channel 3") << "unknown option \"--channel\"";
    QTest::newRow("unknown short option") << words("-x") << "unknown option \"-x\"";
    // The letters of a run are judged one by one, so h is accepted and the message names x alone,
    // with a dash of its own.
    QTest::newRow("unknown short option run in") << words("-hx") << "unknown option \"-x\"";
    // é takes two bytes in UTF-8. The message has to quote the whole character, as half of it
    // would not read back as é.
    QTest::newRow("a letter outside ASCII") << words("-é") << "unknown option \"-é\"";
    QTest::newRow("an empty argument") << words("-n 1 ''") << "unexpected argument \"\"";
    // The text before = is the name, which here is just "--". With a value attached it is an
    // unknown option and not the mark that ends the options.
    QTest::newRow("-- given a value") << words("--=1") << "unknown option \"--\"";
    QTest::newRow("a bare word") << words("8") << "unexpected argument \"8\"";
    QTest::newRow("a lone dash") << words("-") << "unexpected argument \"-\"";
    // After -- even a known option is a plain argument, and since the program takes none, the
    // first one is refused.
    QTest::newRow("an option after --") << words("-n 2 -- -n 3") << "unexpected argument \"-n\"";
    QTest::newRow("a word after --") << words("-- 8") << "unexpected argument \"8\"";
    QTest::newRow("gain without its value") << words("--gain") << "--gain needs a value";
    QTest::newRow("-g without its value") << words("-n 1 -g") << "option -g needs a value";
    QTest::newRow("passes without its value") << words("--gain 2 --passes") << "--passes needs";
    QTest::newRow("gain 3") << words("--gain 3") << "--gain takes 1, 2, 4 or 8, not \"3\"";
    QTest::newRow("gain 0") << words("--gain 0") << "1, 2, 4 or 8";
    QTest::newRow("gain 16") << words("--gain 16") << "1, 2, 4 or 8";
    QTest::newRow("gain as a code") << words("--gain=") << "1, 2, 4 or 8";
    QTest::newRow("-g attached") << words("-gx") << "-g takes 1, 2, 4 or 8, not \"x\"";
    // The tab survives words(), so the value is "2\t". A number followed by a blank is not trimmed
    // into a valid one, and the message quotes it as it came.
    QTest::newRow("gain 2 with a blank") << words("--gain=2\t") << "1, 2, 4 or 8, not \"2\t\"";
    QTest::newRow("gain 1.0") << words("-g 1.0") << "1, 2, 4 or 8, not \"1.0\"";
    // The word after an option that needs a value is its value even if it starts with a dash. The
    // complaint is therefore about the number -1 and not about an unknown option.
    QTest::newRow("negative passes") << words("--passes -1") << "from 0 up";
    QTest::newRow("signed passes") << words("--passes +3") << "from 0 up";
    QTest::newRow("non-numeric passes") << words("--passes three") << "from 0 up";
    QTest::newRow("fractional interval") << words("--interval 0.5") << "from 0 up";
    QTest::newRow("negative interval") << words("--interval=-100") << "from 0 up";
    QTest::newRow("-n negative") << words("-n -1") << "-n takes a whole number from 0 up";
    QTest::newRow("a count with a blank") << words("-n 3\t") << "from 0 up, not \"3\t\"";
    QTest::newRow("an interval with its unit") << words("-i 10ms") << "from 0 up, not \"10ms\"";
    QTest::newRow("an interval in seconds") << words("-i 1e3") << "from 0 up, not \"1e3\"";
    // A number past its option's range says how large it may be.
    QTest::newRow("overflowing passes")
        << words("--passes 9223372036854775808")
        << "--passes takes at most 9223372036854775807, not \"9223372036854775808\"";
    // Twenty nines exceed any 64-bit integer, yet the answer still is the upper limit and not "a
    // whole number": too many digits must be told apart from characters that are not digits.
    QTest::newRow("overflowing interval")
        << words("--interval 99999999999999999999") << "--interval takes at most 1000000000000";
    // One past the limit that accepted_data takes.
    QTest::newRow("an interval past what the clock holds")
        << words("-i 1000000000001") << "-i takes at most 1000000000000, not \"1000000000001\"";
    QTest::newRow("a value for a switch") << words("--no-header=1") << "takes no value";
    QTest::newRow("a value for --utc") << words("--utc=yes") << "takes no value";
    // Empty values, attached or apart, are refused as any other value is.
    QTest::newRow("an empty gain") << words("--gain ''") << "--gain takes 1, 2, 4 or 8, not \"\"";
    QTest::newRow("an empty gain, short") << words("-g ''") << "-g takes 1, 2, 4 or 8, not \"\"";
    QTest::newRow("an empty count")
        << words("--passes ''") << "--passes takes a whole number from 0 up, not \"\"";
    QTest::newRow("an empty count, attached")
        << words("--passes=") << "--passes takes a whole number from 0 up, not \"\"";
    QTest::newRow("an empty interval")
        << words("-i ''") << "-i takes a whole number from 0 up, not \"\"";
    QTest::newRow("an empty interval, attached")
        << words("--interval=") << "--interval takes a whole number from 0 up, not \"\"";
    QTest::newRow("an empty channel list")
        << words("-c ''") << "-c needs at least one channel, such as 0-7,12,31";
    QTest::newRow("an empty value for a switch") << words("--header=") << "--header takes no value";
    QTest::newRow("an empty value for --help") << words("--help=") << "--help takes no value";
    QTest::newRow("an empty value for --version")
        << words("--version=") << "--version takes no value";
    // Each option once, whichever form it was given in.
    QTest::newRow("gain twice") << words("--gain 2 --gain 4")
                                << "\"--gain 4\" repeats \"--gain 2\"";
    // Both givings are quoted as they were written, the later one first. "-g 2" has its value
    // apart and so is shown with a blank; "--gain=4" keeps its equals sign.
    QTest::newRow("gain in both forms")
        << words("-g 2 --gain=4") << "\"--gain=4\" repeats \"-g 2\"";
    QTest::newRow("passes twice, attached") << words("-n 1 -n1") << "\"-n1\" repeats \"-n 1\"";
    QTest::newRow("interval twice") << words("-i 5 --interval 5") << "repeats \"-i 5\"";
    QTest::newRow("channels twice") << words("-c 1 --channels 2") << "repeats \"-c 1\"";
    // The two are opposite settings of one thing, so giving both counts as giving one option
    // twice; the last one does not simply win.
    QTest::newRow("header and no header")
        << words("--header --no-header") << "\"--no-header\" repeats \"--header\"";
    QTest::newRow("no header twice") << words("--no-header --no-header") << "repeats";
    QTest::newRow("help twice") << words("-h --help") << "\"--help\" repeats \"-h\"";
    // Within one argument the repeat is found letter by letter, and each is quoted as if it stood
    // alone.
    QTest::newRow("version twice") << words("-VV") << "\"-V\" repeats \"-V\"";
    QTest::newRow("utc twice") << words("--utc --utc") << "\"--utc\" repeats \"--utc\"";
    // Channel lists.
    QTest::newRow("no channels") << words("--channels=") << "--channels needs at least one channel";
    QTest::newRow("channels without a list") << words("-c") << "option -c needs a value";
    QTest::newRow("channel 32") << words("-c 32")
                                << "-c: there is no channel 32; the channels are 0 to 31";
    QTest::newRow("a range past 31") << words("-c 0-40") << "there is no channel 40";
    // The number is echoed with all of its 23 digits, so it cannot have gone through an integer
    // type that would wrap it round or cut it.
    QTest::newRow("a huge channel")
        << words("-c 99999999999999999999999") << "there is no channel 99999999999999999999999";
    QTest::newRow("a range backwards")
        << words("--channels 7-3") << "the range \"7-3\" runs backwards; write \"3-7\"";
    QTest::newRow("a channel twice") << words("-c 5,5") << "-c names channel 5 twice";
    QTest::newRow("a channel inside a range") << words("-c 0-7,5") << "names channel 5 twice";
    // The channel named is the one that the ranges 0-8 and 8-9 share.
    QTest::newRow("ranges that overlap") << words("-c 0-8,8-9") << "names channel 8 twice";
    QTest::newRow("a trailing comma")
        << words("-c 0,") << "takes a list of channels and ranges such as 0-7,12,31, not \"0,\"";
    QTest::newRow("an empty item") << words("-c 0,,3") << "not \"0,,3\"";
    QTest::newRow("a leading comma") << words("-c ,3") << "not \",3\"";
    QTest::newRow("a range of three") << words("-c 1-2-3") << "not \"1-2-3\"";
    // -3 is taken as the value of -c, for the same reason as -1 after --passes, and then fails as
    // a list because its range has no start.
    QTest::newRow("a range with no start") << words("-c -3") << "not \"-3\"";
    QTest::newRow("a range with no end") << words("-c 3-") << "not \"3-\"";
    // Channel numbers are decimal only, whereas a duration may be written in hexadecimal, as the
    // rows of durations_data show.
    QTest::newRow("a hexadecimal channel") << words("-c 0x1") << "not \"0x1\"";
    QTest::newRow("a name") << words("-c all") << "not \"all\"";
}

void TestReaderOptions::refused()
{
    QFETCH(std::vector<std::string>, arguments);
    QFETCH(QString, says);
    std::string error;
    QVERIFY(!parseReaderArguments(arguments, error));
    // Said in Chinese, then in English.
    const QStringList lines = QString::fromStdString(error).split(QLatin1Char('\n'));
    // The count is checked before lines[1] is read. It also holds the message to one line a
    // language with no newline at its end, since a final newline would give a third, empty part.
    QCOMPARE(lines.size(), 2);
    // At least one character from the main block of Chinese characters has to be in the first
    // line, so two English lines, or the two languages swapped, would not pass.
    QVERIFY2(lines[0].contains(QRegularExpression(QStringLiteral("[\\x{4E00}-\\x{9FFF}]"))),
             error.c_str());
    QVERIFY2(lines[1].contains(says), error.c_str());
}

void TestReaderOptions::usageExplainsEveryOption_data()
{
    // The option column is the left side exactly as printed after its two blanks of indentation.
    // An option with no short form therefore starts with four more blanks, where "-g, " would
    // stand.
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("explained");
    QTest::newRow("gain") << "-g, --gain G"
                          << "1, 2, 4 or 8; 1 by default";
    QTest::newRow("passes") << "-n, --passes N"
                            << "0 reads until interrupted";
    QTest::newRow("interval") << "-i, --interval MS"
                              << "from the start of one pass";
    QTest::newRow("channels") << "-c, --channels LIST"
                              << "0-7,12,31";
    QTest::newRow("header") << "    --header"
                            << "the line that names the columns";
    QTest::newRow("no header") << "    --no-header"
                               << "leave that line out";
    QTest::newRow("utc") << "    --utc"
                         << "time in UTC, ending \"Z\"";
    QTest::newRow("duration") << "-d, --duration TIME"
                              << "with s, m, h or d for seconds (the default)";
    QTest::newRow("output") << "-o, --output FILE"
                            << "created or emptied first";
    QTest::newRow("summary") << "-s, --summary"
                             << "write at the end, on";
    QTest::newRow("help") << "-h, --help"
                          << "show this text";
    QTest::newRow("version") << "-V, --version"
                             << "version";
    // This list of fields is 52 characters without a blank. If the wrapping cut it, explanationOf
    // would put a blank at the cut and the text would no longer be found.
    QTest::newRow("check") << "-C, --check LIMITS"
                           << "channel,gain,expected_mv,tolerance_mv[,max_stdev_mv]";
    QTest::newRow("discard") << "    --discard N"
                             << "thrown away at each gain";
    QTest::newRow("serial") << "    --serial TEXT"
                            << "serial number";
    QTest::newRow("operator") << "    --operator TEXT"
                              << "who checked the board";
}

// Each option on a line of its own, with the start of its explanation beside it.
void TestReaderOptions::usageExplainsEveryOption()
{
    QFETCH(QString, option);
    QFETCH(QString, explained);
    // The usage is taken wrapped, at the default width; the fragments can still be found across
    // line ends because explanationOf joins the lines.
    const QString usage = usageAt(false, reader::DefaultHelpColumns);
    const QString explanation = explanationOf(usage, option);
    QVERIFY2(explanation.contains(explained), qPrintable(usage));
}

// At each width and in each language: every line fits, but for an option's own name on a
// terminal narrower than the names; the characters are those of the unwrapped text, in its order;
// no line starts with a closing mark or ends with an opening one; and every line of an
// explanation starts at its column.
void TestReaderOptions::usageAtAWidth_data()
{
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<int>("width");
    // Where the first character of an explanation has to stand. The longest names, such as "  -d,
    // --duration TIME", are 21 columns, and two blanks make 23. On the narrower widths the
    // explanations go below the names, indented by 8 at 39 columns and not at all at 12.
    QTest::addColumn<int>("explanationColumn");
    for (const auto &[language, chinese] :
         {std::pair{"English", false}, std::pair{"Chinese", true}}) {
        QTest::addRow("%s, a pipe's 79", language) << chinese << 79 << 23;
        QTest::addRow("%s, a 40-column terminal's 39", language) << chinese << 39 << 8;
        QTest::addRow("%s, very narrow", language) << chinese << 12 << 0;
    }
}

void TestReaderOptions::usageAtAWidth()
{
    QFETCH(bool, chinese);
    QFETCH(int, width);
    QFETCH(int, explanationColumn);
    const QString usage = usageAt(chinese, size_t(width));
    // Matches the name part of an option line: two blanks, a letter with its comma or four blanks,
    // the long name, and a value word in capitals if there is one. What it captures ends before
    // the blanks that lead to the explanation, so its length tells whether something follows the
    // name.
    const QRegularExpression optionLine(QStringLiteral("^  (?:-\\w, |    )--[\\w-]+(?: [A-Z]+)?"));
    const QString closing = QStringLiteral("，。、：；）”");
    const QString opening = QStringLiteral("（“");
    // Remembers whether the loop is among the options: set by the first line that starts with an
    // option's name, cleared by the next empty line. The column rule applies there only, as the
    // paragraphs before and after start at the margin.
    bool inOptions = false;
    for (const QString &line : usage.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch option = optionLine.match(line);
        inOptions = (inOptions || option.hasMatch()) && !line.isEmpty();
        // A line may be too wide only if it is nothing but a name. At 12 columns "  -d, --duration
        // TIME" needs 21 and passes; the same name with any text after it would not.
        QVERIFY2(columns(line) <= width || option.captured() == line, qPrintable(line));
        QVERIFY2(line.isEmpty() || !closing.contains(line.front()), qPrintable(line));
        QVERIFY2(line.isEmpty() || !opening.contains(line.back()), qPrintable(line));
        // A line among the options that starts with no name carries on an explanation, so its
        // first character that is not a blank has to be at the expected column.
        if (inOptions && !option.hasMatch())
            QVERIFY2(line.indexOf(QRegularExpression(QStringLiteral("\\S"))) == explanationColumn,
                     qPrintable(line));
        // Text beside a name is looked for from the end of the name. At 39 and 12 columns the
        // expected column, 8 or 0, lies before that point, so text beside a name fails there: at
        // those widths it has to be below.
        if (inOptions && option.hasMatch() && line.size() > option.capturedLength())
            QVERIFY2(line.indexOf(QRegularExpression(QStringLiteral("\\S")),
                                  option.capturedLength()) == explanationColumn,
                     qPrintable(line));
    }
    // Wrapping may add or drop blanks and line ends only. With both removed, the wrapped text and
    // the unwrapped one have to agree character by character, so a lost, doubled or moved
    // character shows up.
    const QRegularExpression blanks(QStringLiteral("\\s"));
    QCOMPARE(QString(usage).remove(blanks), usageAt(chinese, Unwrapped).remove(blanks));
}

// No text carries breaks of its own: where nothing wraps, the intro's two lines, one line an
// option, and one closing paragraph.
void TestReaderOptions::usageTextsUnbroken()
{
    for (const bool chinese : {false, true}) {
        const QStringList lines = usageAt(chinese, Unwrapped).split(QLatin1Char('\n'));
        const QRegularExpression optionLine(
            QStringLiteral("^  (?:-\\w, |    )--[\\w-]+(?: [A-Z]+)? +\\S"));
        // The sum is two intro lines, an empty line, the options, an empty line, the closing
        // paragraph, and the empty part that split gives after the final newline. With 17 options
        // that is 23. A newline inside any text would add a line that is not an option and break
        // the sum.
        QCOMPARE(lines.size(), 2 + 1 + int(lines.filter(optionLine).size()) + 1 + 1 + 1);
        // The sum above would also come out right if the pattern matched nothing and the options
        // were missing, so a least number of options is asked for as well.
        QVERIFY(lines.filter(optionLine).size() >= 17);
        // The first three lines and the last three are not options. With 23 lines this runs from 3
        // to 19, so each line between the two empty ones has to be an option with its explanation
        // beside it.
        for (int row = 3; row < lines.size() - 3; ++row)
            QVERIFY2(optionLine.match(lines[row]).hasMatch(), qPrintable(lines[row]));
        QCOMPARE(lines[lines.size() - 3], QString());
        QCOMPARE(lines.last(), QString());
    }
}

// What the platform's user knows: on Linux signals, the terminal and the manual page; on Windows
// Ctrl+C and Ctrl+Break, the Command Prompt window and the notes in the program's folder, which
// Windows has in place of manual pages.
void TestReaderOptions::usageInThePlatformsWords_data()
{
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("quiet");
    QTest::addColumn<QString>("ending"); // the last two sentences
    // Words that belong to the other platform and must not occur anywhere in the usage. A change
    // of wording on one platform may therefore call for a change in the list that the other
    // platform's rows use.
    QTest::addColumn<QStringList>("otherWords");
    const QStringList linuxWords{"signal", "terminal", "信号", "终端", "torva5820-read(1)"};
    const QStringList windowsWords{"Ctrl+", "Command Prompt", "命令提示符", "说明.txt", "第五节"};
    // readerUsage is not told the platform, so just the texts of the system that runs the test can
    // be checked, and only that system's rows are added.
    if (onWindows()) {
        QTest::newRow("Windows, English")
            << false
            << "rather than a line a pass, write at the end, on Ctrl+C or Ctrl+Break too, one "
               "line a channel: channel,passes,min,mean,max,stdev"
            << "no status line: with the lines going elsewhere, a Command Prompt window shows one "
               "on standard error, rewritten each second"
            << "points it overran, and standard error says so. The exit statuses are listed in "
               "section 五 of 说明.txt in the program's folder.\n"
            << linuxWords;
        QTest::newRow("Windows, Chinese")
            << true
            << "不是每次读取写一行，而是在结束时（按 Ctrl+C 或 Ctrl+Break 结束时也一样）每个通道"
               "写一行：channel,passes,min,mean,max,stdev"
            << "不显示状态行：各行写到别处时，命令提示符窗口会在标准错误上显示一行状态，每秒"
               "更新一次"
            << "并在标准错误上说明。各种退出码列在程序所在文件夹的说明.txt 第五节中。\n"
            << linuxWords;
        return;
    }
    // The ending carries the final newline, so the match holds only if nothing at all comes after
    // the closing sentence.
    QTest::newRow("Linux, English")
        << false
        << "rather than a line a pass, write at the end, on a signal too, one line a channel: "
           "channel,passes,min,mean,max,stdev"
        << "no status line: with the lines going elsewhere, a terminal's standard error shows "
           "one, rewritten each second"
        << "points it overran, and standard error says so. The exit statuses are listed in "
           "the manual page, torva5820-read(1).\n"
        << windowsWords;
    QTest::newRow("Linux, Chinese")
        << true
        << "不是每次读取写一行，而是在结束时（因信号结束时也一样）每个通道写一行：channel,"
           "passes,min,mean,max,stdev"
        << "不显示状态行：各行写到别处时，终端的标准错误上会显示一行状态，每秒更新一次"
        << "并在标准错误上说明。各种退出状态列在使用手册 torva5820-read(1) 中。\n"
        << windowsWords;
}

void TestReaderOptions::usageInThePlatformsWords()
{
    QFETCH(bool, chinese);
    QFETCH(QString, summary);
    QFETCH(QString, quiet);
    QFETCH(QString, ending);
    QFETCH(QStringList, otherWords);
    // Taken unwrapped because the comparison is exact. At a usual width the comma-separated list
    // of columns could be cut after one of its commas, and the Chinese between any two characters.
    const QString usage = usageAt(chinese, Unwrapped);
    QCOMPARE(explanationLinesOf(usage, QStringLiteral("-s, --summary")), summary);
    QCOMPARE(explanationLinesOf(usage, QStringLiteral("-q, --quiet")), quiet);
    QVERIFY2(usage.endsWith(ending), qPrintable(usage));
    // The whole usage is searched, not just the three texts compared above. On failure the
    // offending word is printed first and then the usage it was found in.
    for (const QString &word : otherWords)
        QVERIFY2(!usage.contains(word), qPrintable(word + QLatin1Char('\n') + usage));
}

// Both languages list the same options in the same order, at each width, and start their
// explanations in the same column.
void TestReaderOptions::usageInBothLanguagesOptionForOption()
{
    // Each match takes the name together with the blanks up to the explanation, or up to the
    // line's end where the explanation is below. Equal matches thus mean equal names, equal order
    // and equal columns in one comparison. The multiline option lets ^ and $ work at each line of
    // the text.
    const QRegularExpression optionColumn(
        QStringLiteral("^  (?:-\\w, |    )--\\S*(?: [A-Z]+)?(?: +|$)"),
        QRegularExpression::MultilineOption);
    // The first width has the explanations beside the names, the second below them, so both
    // layouts are compared.
    for (const size_t width : {size_t(79), size_t(39)}) {
        QStringList inEnglish, inChinese;
        for (const auto &[chinese, list] :
             {std::pair{false, &inEnglish}, std::pair{true, &inChinese}})
            for (auto match = optionColumn.globalMatch(usageAt(chinese, width)); match.hasNext();)
                *list << match.next().captured();
        // Two empty lists would be equal too, so the English one has to hold a plausible number of
        // options before the comparison means anything.
        QVERIFY(inEnglish.size() >= 17);
        QCOMPARE(inChinese, inEnglish);
    }
}

// Each default that --help states, in each language, against what the program takes when the
// option is not given.
void TestReaderOptions::usageStatesTheDefaultsInUse_data()
{
    std::string error;
    // The expected values come from the parser itself and not from constants here. If a default
    // changes in the program and its help text does not follow, the rows below fail.
    const auto none = parseReaderArguments({}, error);
    // A bare "-d 1" shows two things: which unit a number without one gets, and what becomes of
    // the number of passes once a duration is given.
    const auto timed = parseReaderArguments({"-d", "1"}, error);
    QVERIFY(none && timed);
    const QString passes = QString::number(none->passes);
    const QString interval = QString::number(none->intervalMs);
    // Nanoseconds to whole seconds. With no duration the value is 0, which the help has to state
    // as the default.
    const QString duration = QString::number(none->durationNs / 1000000000);
    const QString channels = QString::number(none->channels.count());
    // The unit of a bare number: what "-d 1" gives.
    const std::pair<long long, std::pair<const char *, const char *>> units[] = {
        {1, {"seconds", "秒"}},
        {60, {"minutes", "分"}},
        {3600, {"hours", "时"}},
        {86400, {"days", "天"}}};
    // If the duration of "-d 1" matched no unit in the table, the question marks would stay and
    // differ from the word captured in the help, so the rows for the unit would fail. Now 1 gives
    // 10^9 ns, which is the first entry, seconds.
    std::pair<const char *, const char *> unit{"?", "?"};
    for (const auto &[seconds, names] : units)
        if (timed->durationNs == seconds * 1000000000)
            unit = names;
    // 0 passes means no limit, and here it comes from the duration alone, as -n is not among the
    // arguments.
    const bool unlimitedWithDuration = timed->passes == 0;

    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("inEnglish");
    QTest::addColumn<QString>("chinese");
    QTest::addColumn<QString>("inChinese");
    // The gain code is used as an index into the board's table of gain names, which turns code 0
    // into the gain that the help has to name.
    const QString gain = QString::fromStdString(board::Gains[size_t(none->gainCode)]);
    // Each pattern has one group, and what it captures is compared with the value in use. The $
    // ties the statement to the end of the explanation, so a number elsewhere in the text cannot
    // stand in for the default.
    QTest::newRow("gain") << "-g, --gain G"
                          << "; (\\d+) by default$" << gain << "；默认为 (\\d+)$" << gain;
    QTest::newRow("passes") << "-n, --passes N"
                            << "; (\\d+) by default," << passes << "；默认为 (\\d+) 次" << passes;
    // Here the group captures fixed words. If the program did not lift the limit, an empty string
    // would be expected, which the captured words cannot equal: the help would be claiming
    // something that does not happen.
    QTest::newRow("passes with a duration")
        << "-n, --passes N"
        << ", (no limit) with --duration$" << (unlimitedWithDuration ? "no limit" : "")
        << "，给了 --duration 则(不限)次数$" << (unlimitedWithDuration ? "不限" : "");
    QTest::newRow("interval") << "-i, --interval MS"
                              << "; (\\d+) by default$" << interval << "；默认为 (\\d+)$"
                              << interval;
    QTest::newRow("duration") << "-d, --duration TIME"
                              << "; (\\d+) or inf for no limit, the default$" << duration
                              << "；(\\d+) 或 inf 表示不限时长，这也是默认值$" << duration;
    QTest::newRow("a duration's unit")
        << "-d, --duration TIME"
        << " for (\\w+) \\(the default\\)" << unit.first << "表示(\\S)（默认）" << unit.second;
    QTest::newRow("channels") << "-c, --channels LIST"
                              << "; all (\\d+) by default$" << channels << "；默认为全部 (\\d+) 路$"
                              << channels;
    // No file l.csv is made for this: the command line has to parse with the name alone. The
    // parsed result supplies the defaults that hold under --check, which differ from the usual
    // ones: 10 passes instead of 1.
    const auto checked = parseReaderArguments({"--check", "l.csv"}, error);
    QVERIFY(checked);
    QTest::newRow("a check's passes")
        << "-C, --check LIMITS"
        << "--passes passes \\((\\d+) by default\\)" << QString::number(checked->passes)
        << "读 --passes 次（默认 (\\d+) 次）" << QString::number(checked->passes);
    QTest::newRow("passes thrown away")
        << "    --discard N"
        << "; (\\d+) by default$" << QString::number(checked->discard) << "；默认为 (\\d+)$"
        << QString::number(checked->discard);
    QTest::newRow("header") << "    --header"
                            << "; (the default)$" << (none->header ? "the default" : "")
                            << "；(这是默认做法)$" << (none->header ? "这是默认做法" : "");
}

void TestReaderOptions::usageStatesTheDefaultsInUse()
{
    QFETCH(QString, option);
    QFETCH(QString, english);
    QFETCH(QString, inEnglish);
    QFETCH(QString, chinese);
    QFETCH(QString, inChinese);
    for (const auto &[inChineseText, pattern, inCode] :
         {std::tuple{false, english, inEnglish}, std::tuple{true, chinese, inChinese}}) {
        // Unwrapped because explanationOf joins lines with a blank, and a blank in the middle of a
        // Chinese phrase would stop its pattern from matching.
        const QString usage = usageAt(inChineseText, Unwrapped);
        const QString explanation = explanationOf(usage, option);
        const QRegularExpressionMatch stated = QRegularExpression(pattern).match(explanation);
        // Checked apart from the value, so that a statement missing from the help is reported with
        // the explanation's text and not as a difference between an empty string and a number.
        QVERIFY2(stated.hasMatch(), qPrintable(explanation));
        QCOMPARE(stated.captured(1), inCode);
    }
}

void TestReaderOptions::durations_data()
{
    QTest::addColumn<std::vector<std::string>>("arguments");
    QTest::addColumn<qlonglong>("durationNs");
    QTest::addColumn<qlonglong>("passes");
    // One second in nanoseconds, the unit in which the parser gives durations.
    constexpr qlonglong S = 1000LL * 1000 * 1000;
    QTest::newRow("no duration: one pass") << words("") << 0LL << 1LL;
    // Giving a duration lifts the default of one pass to 0, no limit, so the time alone ends the
    // run. Where -n is given as well, as in the row with 2h, its number is kept.
    QTest::newRow("seconds without a unit") << words("--duration 10") << 10 * S << 0LL;
    QTest::newRow("seconds") << words("-d 10s") << 10 * S << 0LL;
    QTest::newRow("minutes") << words("-d10m") << 600 * S << 0LL;
    QTest::newRow("hours, with passes") << words("--duration=2h -n 5") << 7200 * S << 5LL;
    QTest::newRow("days") << words("-d 1d") << 86400 * S << 0LL;
    QTest::newRow("a fraction") << words("-d 1.5m") << 90 * S << 0LL;
    QTest::newRow("a fraction alone") << words("-d .25") << S / 4 << 0LL;
    QTest::newRow("a point and no fraction") << words("-d 3.") << 3 * S << 0LL;
    QTest::newRow("a nanosecond") << words("-d 0.000000001") << 1LL << 0LL;
    // A tenth of a nanosecond becomes 1 and not 0. Rounding down would turn a very short time into
    // the 0 that stands for no time limit.
    QTest::newRow("less than one, rounded up") << words("-d 0.0000000001s") << 1LL << 0LL;
    QTest::newRow("far less than one, never 0") << words("-d 0.00000000000000000001") << 1LL << 0LL;
    // 0.1 has no exact binary form. Since fractions of a nanosecond are rounded up, any tiny
    // excess carried along would make the result one too large; exactly 8640 s is asked for.
    QTest::newRow("a tenth of a day, exact") << words("-d 0.1d") << 8640 * S << 0LL;
    // A duration of 0 leaves things as if -d had not been given: no time limit, and still the
    // default of one pass. That is where it differs from inf, which lifts the limit on passes too.
    QTest::newRow("0: no time limit, as timeout's") << words("-d 0") << 0LL << 1LL;
    QTest::newRow("0 in hours") << words("-d 0.0h") << 0LL << 1LL;
    // 10^9 seconds are 10^18 ns, within a signed 64-bit number. In days the last whole number that
    // fits is 11574, or 999993600 s; 11575 days are 1000080000 s and are refused in
    // durationsRefused_data.
    QTest::newRow("the longest") << words("-d 1000000000") << 1000000000 * S << 0LL;
    QTest::newRow("the longest in days") << words("-d 11574d") << 11574 * 86400 * S << 0LL;
    QTest::newRow("with passes 0") << words("-n 0 -d 5") << 5 * S << 0LL;
    // As strtod reads a number in the C locale, as timeout(1) does.
    QTest::newRow("an exponent") << words("-d 1e1") << 10 * S << 0LL;
    QTest::newRow("a capital exponent with a unit") << words("-d 2E1m") << 1200 * S << 0LL;
    QTest::newRow("a negative exponent, exact") << words("-d 15e-1") << 3 * S / 2 << 0LL;
    // 1e-400 is smaller than any double above 0, so going through a double would give 0 and with
    // it no time limit. It has to come out as the smallest duration, 1 ns.
    QTest::newRow("an exponent below a nanosecond, rounded up") << words("-d 1e-400") << 1LL << 0LL;
    QTest::newRow("the longest by its exponent") << words("-d 1e+9") << 1000000000 * S << 0LL;
    QTest::newRow("hexadecimal") << words("-d 0x10") << 16 * S << 0LL;
    QTest::newRow("hexadecimal in minutes") << words("-d 0X10m") << 960 * S << 0LL;
    // The letter d is a hexadecimal digit as well as the unit for days. The digit wins: 0x1d is 1
    // * 16 + 13 = 29 seconds, not one day.
    QTest::newRow("hexadecimal: d a digit, as strtod reads it")
        << words("-d 0x1d") << 29 * S << 0LL;
    // 0x1.8 is 1 + 8/16 = 1.5, and p1 doubles it to 3. In the next row P-2 divides 1 by 4, and the
    // s after the exponent is the unit.
    QTest::newRow("a hexadecimal fraction and exponent") << words("-d 0x1.8p1") << 3 * S << 0LL;
    QTest::newRow("a hexadecimal exponent below 1") << words("-d 0x1P-2s") << S / 4 << 0LL;
    QTest::newRow("a plus sign") << words("-d +5") << 5 * S << 0LL;
    // A blank before the number is accepted, whereas one after it is refused in
    // durationsRefused_data.
    QTest::newRow("a blank first, as strtod skips") << words("-d \t5") << 5 * S << 0LL;
    // The sign alone does not make a value negative: -0 is treated as 0, while -5 is refused.
    QTest::newRow("minus 0: 0") << words("-d -0") << 0LL << 1LL;
    // Infinity: no time limit, and without --passes no limit on them either.
    QTest::newRow("infinity") << words("-d inf") << 0LL << 0LL;
    QTest::newRow("infinity spelt out, in days") << words("--duration=INFINITYd") << 0LL << 0LL;
    // An explicit number of passes survives an infinite duration. This row and the next give the
    // two options in opposite orders, so the result must not depend on which is read first.
    QTest::newRow("infinity with passes") << words("-d +Inf -n 5") << 0LL << 5LL;
    QTest::newRow("infinity after passes") << words("-n 5 -d inf") << 0LL << 5LL;
}

void TestReaderOptions::durations()
{
    QFETCH(std::vector<std::string>, arguments);
    QFETCH(qlonglong, durationNs);
    QFETCH(qlonglong, passes);
    std::string error;
    const auto options = parseReaderArguments(arguments, error);
    QVERIFY2(options, error.c_str());
    // Both values are needed to tell the cases apart: no duration, 0 and inf each give 0 ns, and
    // only the passes, 1 or 0, set inf apart from the other two.
    QCOMPARE(options->durationNs, durationNs);
    QCOMPARE(options->passes, passes);
}

namespace
{

// The current row's arguments refused, and the refusal whole: its Chinese line, then its English.
void refusedWhole()
{
    // QFETCH reads the current row by column name, so this works outside a slot for any table with
    // these three columns. A failing check returns from this function only, not from the test that
    // called it; the callers therefore do nothing after it.
    QFETCH(std::vector<std::string>, arguments);
    QFETCH(QString, chinese);
    QFETCH(QString, english);
    std::string error;
    QVERIFY(!parseReaderArguments(arguments, error));
    QCOMPARE(QString::fromStdString(error), chinese + QLatin1Char('\n') + english);
}

} // namespace

void TestReaderOptions::durationsRefused_data()
{
    QTest::addColumn<std::vector<std::string>>("arguments");
    QTest::addColumn<QString>("chinese");
    QTest::addColumn<QString>("english");
    // Builds the argument list directly and not through words(), so an empty value or one with a
    // tab arrives unchanged. The option and the value go into the message in a single call of arg,
    // which keeps a % in a value from being taken for another place to fill.
    const auto row = [](const char *name, const char *spelled, const char *value,
                        const QString &chinese, const QString &english) {
        QTest::newRow(name) << std::vector<std::string>{spelled, value}
                            << chinese.arg(QLatin1String(spelled), QString::fromUtf8(value))
                            << english.arg(QLatin1String(spelled), QString::fromUtf8(value));
    };
    // Places 1 and 2 take the option as it was spelled and the value as it was given. The
    // templates that follow are filled in the same way.
    const QString notATime = QStringLiteral(
        "%1 取一个 0 或更大的数，可以带小数和单位 s、m、h 或 d（秒、分、时、天），例如 90、"
        "1.5m、2h 或 inf，不能是“%2”。");
    const QString notATimeInEnglish =
        QStringLiteral("%1 takes a number from 0 up, which may have a fraction and a unit s, m, "
                       "h or d, such as 90, 1.5m, 2h or inf, not \"%2\"");
    // Text that does not read as a number with at most one unit. "500ms" fails because m is
    // already a unit and s is left over; "2M" fails because units are lower case, although inf and
    // the exponent's letter may be capitals; "1p3" fails because p belongs to hexadecimal numbers.
    for (const auto &[name, spelled, value] :
         {std::tuple{"empty", "--duration", ""}, std::tuple{"junk", "-d", "ten"},
          std::tuple{"a unit alone", "-d", "s"}, std::tuple{"a point alone", "-d", "."},
          std::tuple{"milliseconds", "-d", "500ms"},
          std::tuple{"a unit other than s, m, h or d", "-d", "2w"},
          std::tuple{"a capital unit", "-d", "2M"}, std::tuple{"two units", "-d", "5ss"},
          std::tuple{"an exponent without digits", "-d", "1e"},
          std::tuple{"an exponent's sign without digits", "-d", "1e+s"},
          std::tuple{"hexadecimal without digits", "-d", "0x"},
          std::tuple{"a binary exponent without digits", "-d", "0x1p"},
          std::tuple{"a decimal number with a binary exponent", "-d", "1p3"},
          std::tuple{"two points", "-d", "1.2.3"}, std::tuple{"a blank after", "-d", "5\t"},
          std::tuple{"a comma for a point", "-d", "1,5"},
          std::tuple{"infinity, misspelt", "-d", "infinit"}, std::tuple{"two signs", "-d", "+-5"}})
        row(name, spelled, value, notATime, notATimeInEnglish);
    // Empty, attached: the option as it was spelled.
    QTest::newRow("empty, attached")
        << words("--duration=") << notATime.arg(QStringLiteral("--duration"), QString())
        << notATimeInEnglish.arg(QStringLiteral("--duration"), QString());
    const QString notANumber =
        QStringLiteral("%1 取一个时长，例如 90、1.5m、2h 或 inf；“%2”不是数。");
    const QString notANumberInEnglish =
        QStringLiteral("%1 takes a time such as 90, 1.5m, 2h or inf; \"%2\" is not a number");
    // strtod would accept these spellings, with or without characters in brackets, so they get a
    // message of their own instead of the one for junk. "-nan" belongs here and not with the
    // negative values: that it is no number comes first.
    for (const auto &[name, value] :
         {std::pair{"NaN", "nan"}, std::pair{"NaN with a unit", "NaNs"},
          std::pair{"NaN with its characters", "nan(0x1_f)"}, std::pair{"NaN negative", "-nan"}})
        row(name, "-d", value, notANumber, notANumberInEnglish);
    const QString negative = QStringLiteral("%1 取 0 或更大的时长，不能是负数“%2”。");
    const QString negativeInEnglish =
        QStringLiteral("%1 takes a time from 0 up, not the negative \"%2\"");
    // The sign is judged before the size: "-1e400" is refused as negative although it is also far
    // beyond the longest duration.
    for (const auto &[name, value] :
         {std::pair{"negative", "-5"}, std::pair{"a negative fraction of a minute", "-0.5m"},
          std::pair{"negative infinity", "-inf"}, std::pair{"negative and too long", "-1e400"},
          std::pair{"negative hexadecimal", "-0x1p-3"}})
        row(name, "-d", value, negative, negativeInEnglish);
    const QString tooLong =
        QStringLiteral("%1 最长是 1000000000 秒（约 31 年），不能是“%2”；不限时长请写 0 或 inf。");
    const QString tooLongInEnglish = QStringLiteral(
        "%1 takes at most 1000000000 seconds (some 31 years), not \"%2\"; for no limit, give 0 "
        "or inf");
    // The first value is one nanosecond past the limit, a difference that a double cannot hold at
    // this size, so the comparison has to be exact. 0x3B9ACA00 is 1000000000, and the hexadecimal
    // fraction after it adds about a millionth of a second. The huge exponents have to end in this
    // message too, not in an overflow or in the one for junk.
    for (const auto &[name, spelled, value] :
         {std::tuple{"past the longest", "-d", "1000000000.000000001"},
          std::tuple{"days past the longest", "--duration", "11575d"},
          std::tuple{"past what the clock holds", "-d", "99999999999999999999999h"},
          std::tuple{"past the longest by its exponent", "-d", "1.0000000001e9"},
          std::tuple{"past what a double holds", "-d", "1e400"},
          std::tuple{"an exponent past what any number holds", "-d", "1e99999999999999999999"},
          std::tuple{"hexadecimal past the longest", "-d", "0x1p100"},
          std::tuple{"hexadecimal one past the longest", "-d", "0x3B9ACA00.00001"}})
        row(name, spelled, value, tooLong, tooLongInEnglish);
}

void TestReaderOptions::durationsRefused()
{
    refusedWhole();
}

// A channel list's refusals, whole in both languages.
void TestReaderOptions::channelListsRefused_data()
{
    QTest::addColumn<std::vector<std::string>>("arguments");
    QTest::addColumn<QString>("chinese");
    QTest::addColumn<QString>("english");
    QTest::newRow("a channel past 31") << words("-c 32") << "-c：没有通道 32，通道是 0 到 31。"
                                       << "-c: there is no channel 32; the channels are 0 to 31";
    // The channel named is the range's end as it was written, 40, and not 32, the first number in
    // the range that does not exist.
    QTest::newRow("a range running past 31")
        << words("--channels 0-40") << "--channels：没有通道 40，通道是 0 到 31。"
        << "--channels: there is no channel 40; the channels are 0 to 31";
    // Both ends are out of range here, and the start is the one named.
    QTest::newRow("a range starting past 31")
        << words("-c 1,40-41") << "-c：没有通道 40，通道是 0 到 31。"
        << "-c: there is no channel 40; the channels are 0 to 31";
    QTest::newRow("a channel named twice") << words("-c 5,5") << "-c：通道 5 列了两次。"
                                           << "-c names channel 5 twice";
    QTest::newRow("a channel inside a range named")
        << words("--channels=0-7,5") << "--channels：通道 5 列了两次。"
        << "--channels names channel 5 twice";
    QTest::newRow("ranges that overlap") << words("-c 0-8,8-9") << "-c：通道 8 列了两次。"
                                         << "-c names channel 8 twice";
}

void TestReaderOptions::channelListsRefused()
{
    refusedWhole();
}

void TestReaderOptions::outputFile()
{
    std::string error;
    // Without -o the option is absent, which is different from an empty name; an empty name is
    // refused further down.
    QVERIFY(!parseReaderArguments(words(""), error)->output);
    for (const char *line : {"-o run.csv", "--output run.csv", "--output=run.csv", "-orun.csv"}) {
        const auto options = parseReaderArguments(words(line), error);
        QVERIFY2(options, error.c_str());
        // value_or turns a missing name into an empty string, so that case fails the comparison
        // instead of reading an empty optional.
        QCOMPARE(options->output.value_or(""), std::string("run.csv"));
    }
    // A file named as an option is still a file, as a value always is.
    QCOMPARE(parseReaderArguments(words("-o -n"), error)->output.value_or(""), std::string("-n"));
    // An empty name is refused while the command line is parsed, so no attempt to open a file with
    // no name follows from it.
    QVERIFY(!parseReaderArguments(words("-o ''"), error));
    QCOMPARE(error, std::string("-o 需要一个文件名。\n-o needs a file name"));
    QVERIFY(!parseReaderArguments(words("-o a.csv --output b.csv"), error));
    QCOMPARE(error, std::string("“--output b.csv”重复了前面的“-o a.csv”：每个选项只能给一次。\n"
                                "\"--output b.csv\" repeats \"-o a.csv\": give each option once"));
}

void TestReaderOptions::check_data()
{
    QTest::addColumn<std::vector<std::string>>("arguments");
    QTest::addColumn<qlonglong>("passes");
    QTest::addColumn<qlonglong>("discard");
    // A text column cannot hold "absent", so a dash stands for it, and check() uses the same dash
    // in value_or. A row could therefore not use "-" as a real serial number or operator.
    QTest::addColumn<QString>("serial"); // "-": none
    QTest::addColumn<QString>("operatorName");
    // --check changes the default number of passes from 1 to 10, and one pass is thrown away
    // unless --discard says otherwise.
    QTest::newRow("the defaults") << words("--check limits.csv") << 10LL << 1LL << "-"
                                  << "-";
    // A long command line whose options all go together with --check, so that a new conflict
    // between them would show here. The operator's name also takes Chinese text through the
    // parser.
    QTest::newRow("what a line script gives")
        << words("-C limits.csv -n 20 --discard 3 --serial SN-0042 --operator=张三 -i 0 -o "
                 "report.csv --no-header --utc -q")
        << 20LL << 3LL << "SN-0042"
        << "张三";
    // The lower limits: 2 passes, as a standard deviation needs two readings, and 0 for --discard,
    // which is a valid number and not a missing one.
    QTest::newRow("the fewest passes, none thrown away")
        << words("--check=limits.csv --passes 2 --discard 0") << 2LL << 0LL << "-"
        << "-";
    // The upper limits, the same for both options; checkRefused_data has 1000001 for each of them.
    QTest::newRow("the most") << words("-Climits.csv -n 1000000 --discard 1000000") << 1000000LL
                              << 1000000LL << "-"
                              << "-";
}

void TestReaderOptions::check()
{
    QFETCH(std::vector<std::string>, arguments);
    QFETCH(qlonglong, passes);
    QFETCH(qlonglong, discard);
    QFETCH(QString, serial);
    QFETCH(QString, operatorName);
    std::string error;
    const auto options = parseReaderArguments(arguments, error);
    QVERIFY2(options, error.c_str());
    // Each row of the table names limits.csv, in four spellings, so the expected name needs no
    // column of its own.
    QCOMPARE(options->check.value_or("-"), std::string("limits.csv"));
    QCOMPARE(options->passes, passes);
    QCOMPARE(options->discard, discard);
    QCOMPARE(QString::fromStdString(options->serial.value_or("-")), serial);
    QCOMPARE(QString::fromStdString(options->operatorName.value_or("-")), operatorName);
    // Without --check, none.
    QVERIFY(!parseReaderArguments(words("-n 5"), error)->check);
}

void TestReaderOptions::checkRefused_data()
{
    QTest::addColumn<std::vector<std::string>>("arguments");
    QTest::addColumn<QString>("chinese");
    QTest::addColumn<QString>("english");
    // The conflicting option comes after --check here and before it in the next row. The answer
    // has to be the same kind of refusal both times, so it cannot depend on what has been read so
    // far.
    QTest::newRow("a gain beside the file's")
        << words("--check l.csv -g 2") << "“-g 2”不能和 --check 一起用：限值文件给出了增益。"
        << "\"-g 2\" does not go with --check: the limits file gives the gains";
    QTest::newRow("channels beside the file's")
        << words("--channels=0-3 -C l.csv")
        << "“--channels=0-3”不能和 --check 一起用：限值文件给出了通道。"
        << "\"--channels=0-3\" does not go with --check: the limits file gives the channels";
    QTest::newRow("a duration")
        << words("-C l.csv -d 10m") << "“-d 10m”不能和 --check 一起用：检查读 --passes 给出的次数。"
        << "\"-d 10m\" does not go with --check: a check reads as many passes as --passes gives";
    QTest::newRow("a summary") << words("-C l.csv --summary")
                               << "“--summary”不能和 --check 一起用：检查写它自己的报告。"
                               << "\"--summary\" does not go with --check: a check writes its "
                                  "own report";
    // 0 passes, which otherwise means until interrupted, has no place in a check. The message
    // names --passes for the range but quotes the option as it was typed, here "-n 0" and in the
    // next row "--passes=1".
    QTest::newRow("passes without end")
        << words("-C l.csv -n 0")
        << "和 --check 一起用时，--passes 取 2 到 1000000（标准差至少要两次读数），不能是“-n 0”。"
        << "with --check, --passes takes 2 to 1000000 (a standard deviation needs two passes), not "
           "\"-n 0\"";
    QTest::newRow("one pass")
        << words("-C l.csv --passes=1")
        << "和 --check 一起用时，--passes 取 2 到 "
           "1000000（标准差至少要两次读数），不能是“--passes=1”。"
        << "with --check, --passes takes 2 to 1000000 (a standard deviation needs two passes), not "
           "\"--passes=1\"";
    QTest::newRow("more passes than a check takes")
        << words("-C l.csv -n 1000001")
        << "和 --check 一起用时，--passes 取 2 到 1000000（标准差至少要两次读数），不能是“-n "
           "1000001”。"
        << "with --check, --passes takes 2 to 1000000 (a standard deviation needs two passes), not "
           "\"-n 1000001\"";
    // This limit belongs to --discard itself, so the message is the ordinary one for a number that
    // is too large, without the words about --check that --passes gets.
    QTest::newRow("too many thrown away")
        << words("-C l.csv --discard 1000001") << "--discard 最大取 1000000，不能是“1000001”。"
        << "--discard takes at most 1000000, not \"1000001\"";
    QTest::newRow("a discard that is no count")
        << words("-C l.csv --discard=-1") << "--discard 取 0 或更大的整数，不能是“-1”。"
        << "--discard takes a whole number from 0 up, not \"-1\"";
    // The number is valid, and what is refused is giving it without --check: a setting without
    // effect is reported and not silently ignored. The two rows after this do the same for
    // --serial and --operator.
    QTest::newRow("passes thrown away, with nothing to check")
        << words("-n 5 --discard 2") << "“--discard 2”只能和 --check 一起用。"
        << "\"--discard 2\" goes with --check only";
    QTest::newRow("a serial number, with nothing to check")
        << words("--serial SN-1") << "“--serial SN-1”只能和 --check 一起用。"
        << "\"--serial SN-1\" goes with --check only";
    QTest::newRow("an operator, with nothing to check")
        << words("--operator=李四") << "“--operator=李四”只能和 --check 一起用。"
        << "\"--operator=李四\" goes with --check only";
    QTest::newRow("no limits file") << words("--check ''") << "--check 需要一个文件名。"
                                    << "--check needs a file name";
    // Given but empty is not the same as not given: leaving --serial out is accepted under
    // --check, an empty text is not.
    QTest::newRow("an empty serial number")
        << words("-C l.csv --serial=") << "--serial 需要一段文字。"
        << "--serial needs some text";
    QTest::newRow("two limits files")
        << words("-C a.csv --check b.csv")
        << "“--check b.csv”重复了前面的“-C a.csv”：每个选项只能给一次。"
        << "\"--check b.csv\" repeats \"-C a.csv\": give each option once";
}

void TestReaderOptions::checkRefused()
{
    refusedWhole();
}

void TestReaderOptions::utcOnlyWhenAsked_data()
{
    QTest::addColumn<std::vector<std::string>>("arguments");
    QTest::addColumn<bool>("utc");
    // Other options are present but --utc is not, so neither of them may switch the time to UTC as
    // a side effect.
    QTest::newRow("local time by default") << words("--passes 2 --no-header") << false;
    QTest::newRow("--utc") << words("--utc") << true;
    QTest::newRow("--utc among others") << words("--gain 2 --utc --passes 3") << true;
}

void TestReaderOptions::utcOnlyWhenAsked()
{
    QFETCH(std::vector<std::string>, arguments);
    QFETCH(bool, utc);
    std::string error;
    const auto options = parseReaderArguments(arguments, error);
    QVERIFY2(options, error.c_str());
    QCOMPARE(options->utc, utc);
}

QTEST_GUILESS_MAIN(TestReaderOptions)
#include "tst_readeroptions.moc"
