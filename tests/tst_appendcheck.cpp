// --append's check of a file that holds lines already: its first line against the header this run
// writes (for JSON Lines, an object with its keys), and its end against a whole line, in the line
// ends of each system.

#include "appendcheck.h"

#include <QtTest>

using reader::AppendMismatch;
using reader::OutputFormat;

Q_DECLARE_METATYPE(std::optional<AppendMismatch>)

class TestAppendCheck : public QObject
{
    Q_OBJECT

private slots:
    void mismatch_data();
    void mismatch();
    void aFirstLinePastTheBytesRead();
};

namespace
{

// A run of channels 0 and 1, or of the summary, in `format`, with or without --no-header.
reader::ReaderOptions run(bool summary, OutputFormat format, bool header)
{
    reader::ReaderOptions options;
    options.channels = reader::ChannelSet().set(0).set(1);
    options.summary = summary;
    options.format = format;
    options.header = header;
    return options;
}

} // namespace

void TestAppendCheck::mismatch_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("summary");
    QTest::addColumn<bool>("json");
    QTest::addColumn<bool>("header");
    QTest::addColumn<QByteArray>("lineEnd");
    QTest::addColumn<std::optional<AppendMismatch>>("found");
    const std::optional<AppendMismatch> fits, first = AppendMismatch::FirstLine,
                                              last = AppendMismatch::LastLine;
    const QByteArray lf = "\n", crlf = "\r\n";
    const QByteArray lines = "time,ch00,ch01\nT,0,1000.9765625\n";
    QTest::newRow("empty") << QByteArray() << false << false << true << lf << fits;
    QTest::newRow("this run's header") << lines << false << false << true << lf << fits;
    QTest::newRow("the header alone")
        << QByteArray("time,ch00,ch01\n") << false << false << true << lf << fits;
    QTest::newRow("other channels")
        << QByteArray("time,ch00,ch01,ch02\nT,0,1,2\n") << false << false << true << lf << first;
    QTest::newRow("a summary's table for lines")
        << QByteArray("channel,passes,min,mean,max,stdev\n0,1,0,0,0,\n") << false << false << true
        << lf << first;
    QTest::newRow("lines for a summary") << lines << true << false << true << lf << first;
    QTest::newRow("a summary's table")
        << QByteArray("channel,passes,min,mean,max,stdev\n") << true << false << true << lf << fits;
    QTest::newRow("a last line cut")
        << QByteArray("time,ch00,ch01\nT,0,10") << false << false << true << lf << last;
    QTest::newRow("a header without its line end")
        << QByteArray("time,ch00,ch01") << false << false << true << lf << last;
    // Without a header, a line of as many columns fits, and so does the header.
    QTest::newRow("no header: a line")
        << QByteArray("T,0,1000.9765625\n") << false << false << false << lf << fits;
    QTest::newRow("no header: the header") << lines << false << false << false << lf << fits;
    QTest::newRow("no header: a line of other columns")
        << QByteArray("T,0,1,2\n") << false << false << false << lf << first;
    QTest::newRow("no header: a JSON line") << QByteArray(R"({"time": "T", "ch00": 0})"
                                                          "\n")
                                            << false << false << false << lf << first;
    // JSON Lines: the keys, in any order; a header has no part in it.
    QTest::newRow("JSON: this run's keys")
        << QByteArray(R"({"time": "T", "ch00": 0, "ch01": 1000.9765625})"
                      "\n")
        << false << true << true << lf << fits;
    QTest::newRow("JSON: the keys in another order, no header")
        << QByteArray(R"({"ch01":1,"time":"T","ch00":0})"
                      "\n")
        << false << true << false << lf << fits;
    QTest::newRow("JSON: other keys") << QByteArray(R"({"time": "T", "ch00": 0})"
                                                    "\n")
                                      << false << true << true << lf << first;
    QTest::newRow("JSON: a summary's keys")
        << QByteArray(R"({"channel": 0, "passes": 1, "min": 0, "mean": 0, "max": 0, "stdev": null})"
                      "\n")
        << true << true << true << lf << fits;
    QTest::newRow("JSON: CSV") << lines << false << true << true << lf << first;
    QTest::newRow("JSON: not an object")
        << QByteArray("[\"time\", \"ch00\", \"ch01\"]\n") << false << true << true << lf << first;
    QTest::newRow("JSON: a last line cut") << QByteArray(R"({"time": "T", "ch00": 0, "ch01": 1})"
                                                         "\n"
                                                         R"({"time": "T", "ch)")
                                           << false << true << true << lf << last;
    // Windows' text: CR LF, and LF alone does not end a line there.
    QTest::newRow("CR LF") << QByteArray("time,ch00,ch01\r\nT,0,1\r\n") << false << false << true
                           << crlf << fits;
    QTest::newRow("CR LF wanted, LF found") << lines << false << false << true << crlf << last;
    QTest::newRow("CR LF wanted, the last line's missing")
        << QByteArray("time,ch00,ch01\r\nT,0,1\n") << false << false << true << crlf << last;
    QTest::newRow("LF wanted, CR LF found")
        << QByteArray("time,ch00,ch01\r\nT,0,1\r\n") << false << false << true << lf << first;
}

void TestAppendCheck::mismatch()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, summary);
    QFETCH(bool, json);
    QFETCH(bool, header);
    QFETCH(QByteArray, lineEnd);
    QFETCH(std::optional<AppendMismatch>, found);
    const reader::ReaderOptions options =
        run(summary, json ? OutputFormat::JsonLines : OutputFormat::Csv, header);
    // The file's ends as appendOutputFile reads them: its first 4096 bytes, its last two.
    const std::string bytes = file.toStdString();
    const std::string end = bytes.substr(bytes.size() < 2 ? 0 : bytes.size() - 2);
    QCOMPARE(reader::appendMismatch(bytes.substr(0, 4096), end, reader::firstLineOf(options),
                                    header, lineEnd.toStdString()),
             found);
}

void TestAppendCheck::aFirstLinePastTheBytesRead()
{
    // A first line longer than the 4096 bytes read cannot be this run's header.
    const std::string start = "time,ch00,ch01" + std::string(4096 - 14, ' ');
    QCOMPARE(reader::appendMismatch(start, "1\n",
                                    reader::firstLineOf(run(false, OutputFormat::Csv, true)), true,
                                    "\n"),
             std::optional<AppendMismatch>(AppendMismatch::FirstLine));
}

QTEST_APPLESS_MAIN(TestAppendCheck)
#include "tst_appendcheck.moc"
