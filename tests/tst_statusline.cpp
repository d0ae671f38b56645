// The reader's status line as a person reads it: each figure in its place, in Chinese and in
// English, with one pass or point said in the singular, and what is left rounded up; and the line
// left in its place at the end, of the passes and where they went.

#include "statusline.h"

#include <QtTest>

using namespace std::chrono_literals;
using reader::PassDuration;
using reader::PassLimit;
using reader::RunEnd;

// Checks the text reader::statusText and reader::closingText build in both languages, and when and
// how reader::StatusLine writes that text to a terminal. The two text functions are tested from
// tables: a _data slot fills rows, and the slot of the same name runs once for each row and
// compares the English line, then the Chinese. StatusLine is driven step by step instead, with
// made-up instants and a StatusScreen whose callbacks record the output and report a width the
// test can change. PassLimit and RunEnd are declared as metatypes here so that they can be table
// columns.
Q_DECLARE_METATYPE(PassLimit)
Q_DECLARE_METATYPE(RunEnd)

class TestStatusLine : public QObject
{
    Q_OBJECT

private slots:
    // QtTest pairs a test with its table by name alone, so a slot and its _data slot must be
    // renamed together.
    void statusText_data();
    void statusText();
    void fittedToTheColumns_data();
    void fittedToTheColumns();
    void redrawnEachSecondAtTheWidthOfTheTime();
    void closingText_data();
    void closingText();
};

// Values in a row must follow the order of the columns and have exactly their types, hence 1LL and
// qint64(0). The plain string literals are stored as QString, read as UTF-8.
void TestStatusLine::statusText_data()
{
    QTest::addColumn<long long>("written");
    QTest::addColumn<qint64>("elapsedMs");
    QTest::addColumn<PassLimit>("limit");
    QTest::addColumn<long long>("skipped");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("chinese");

    const PassLimit none{}, tenPasses{10, {}}, twoMinutes{0, 120s}, both{10, 120s};
    // Nought takes the plural in English, and with no limit the part about what is left is absent
    // altogether.
    QTest::newRow("no limit") << 1LL << qint64(0) << none << 0LL
                              << "torva5820-read: 1 pass, 0:00:00 elapsed, 0 grid points skipped"
                              << "torva5820-read: 已读 1 次，用时 0:00:00，跳过 0 个时间点";
    // Elapsed time is rounded down, so 2500 ms shows as 0:00:02, and 10 - 3 gives the 7 passes
    // left.
    QTest::newRow("passes left, one point skipped")
        << 3LL << qint64(2500) << tenPasses << 1LL
        << "torva5820-read: 3 passes, 0:00:02 elapsed, 7 passes left, 1 grid point skipped"
        << "torva5820-read: 已读 3 次，用时 0:00:02，还剩 7 次，跳过 1 个时间点";
    QTest::newRow("one pass left")
        << 9LL << qint64(9000) << tenPasses << 0LL
        << "torva5820-read: 9 passes, 0:00:09 elapsed, 1 pass left, 0 grid points skipped"
        << "torva5820-read: 已读 9 次，用时 0:00:09，还剩 1 次，跳过 0 个时间点";
    // The two times round in opposite directions: 61.2 s elapsed shows as 0:01:01, while the 58.8
    // s left of 120 s shows as 0:00:59. Together they give 120 s here.
    QTest::newRow("time left, rounded up")
        << 61LL << qint64(61200) << twoMinutes << 2LL
        << "torva5820-read: 61 passes, 0:01:01 elapsed, 0:00:59 left, 2 grid points skipped"
        << "torva5820-read: 已读 61 次，用时 0:01:01，剩余 0:00:59，跳过 2 个时间点";
    // With both limits set only the time left is shown: 120 - 5 = 115 s, or 0:01:55, and not the 5
    // passes that also remain.
    QTest::newRow("a duration before passes")
        << 5LL << qint64(5000) << both << 0LL
        << "torva5820-read: 5 passes, 0:00:05 elapsed, 0:01:55 left, 0 grid points skipped"
        << "torva5820-read: 已读 5 次，用时 0:00:05，剩余 0:01:55，跳过 0 个时间点";
    // 7322 s against a limit of 7200 s: what is left stops at zero and does not go negative. Hours
    // are written without a leading zero, minutes and seconds with two digits.
    QTest::newRow("past the duration, hours")
        << 7201LL << qint64(7322000) << PassLimit{0, 7200s} << 0LL
        << "torva5820-read: 7201 passes, 2:02:02 elapsed, 0:00:00 left, 0 grid points skipped"
        << "torva5820-read: 已读 7201 次，用时 2:02:02，剩余 0:00:00，跳过 0 个时间点";
}

void TestStatusLine::statusText()
{
    QFETCH(long long, written);
    QFETCH(qint64, elapsedMs);
    QFETCH(PassLimit, limit);
    QFETCH(long long, skipped);
    QFETCH(QString, english);
    QFETCH(QString, chinese);
    // The table holds plain milliseconds, which need no metatype of their own, and they become a
    // PassDuration only here.
    const PassDuration elapsed = std::chrono::milliseconds(elapsedMs);
    // The first argument chooses the language, true for Chinese. No width is passed, so the rows
    // expect whole lines. A failed QCOMPARE leaves the function, so the Chinese is not compared
    // when the English differs.
    QCOMPARE(QString::fromStdString(reader::statusText(false, written, elapsed, limit, skipped)),
             english);
    QCOMPARE(QString::fromStdString(reader::statusText(true, written, elapsed, limit, skipped)),
             chinese);
}

void TestStatusLine::fittedToTheColumns_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("chinese");

    // The name goes first, then the words, then what is left, then the time; then it is cut,
    // never inside a Chinese character.
    const QString fullEnglish =
        "torva5820-read: 12 passes, 0:00:03 elapsed, 0:00:07 left, 1 grid point skipped";
    const QString fullChinese =
        "torva5820-read: 已读 12 次，用时 0:00:03，剩余 0:00:07，跳过 1 个时间点";
    // A width of 0 means no limit, not an empty line.
    QTest::newRow("no limit") << 0 << fullEnglish << fullChinese;
    QTest::newRow("80 columns") << 79 << fullEnglish << fullChinese;
    QTest::newRow("the English at its width") << 78 << fullEnglish << fullChinese;
    QTest::newRow("the English one short")
        << 77 << "12 passes, 0:00:03 elapsed, 0:00:07 left, 1 grid point skipped" << fullChinese;
    // 70 is one less than the 71 columns of the full Chinese line, so it loses its name here, as
    // the English already did at 77.
    QTest::newRow("the Chinese one short")
        << 70 << "12 passes, 0:00:03 elapsed, 0:00:07 left, 1 grid point skipped"
        << "已读 12 次，用时 0:00:03，剩余 0:00:07，跳过 1 个时间点";
    // The short English form is exactly 43 columns: 11 + 9 + 14 + 9.
    QTest::newRow("short words") << 43 << "12 passes, 0:00:03, 0:00:07 left, 1 skipped"
                                 << "12 次，0:00:03，剩余 0:00:07，跳过 1";
    // At 39 the 43-column English has to drop what is left, while the Chinese, 36 columns wide,
    // keeps it.
    QTest::newRow("40 columns") << 39 << "12 passes, 0:00:03, 1 skipped"
                                << "12 次，0:00:03，剩余 0:00:07，跳过 1";
    QTest::newRow("without what is left") << 29 << "12 passes, 0:00:03, 1 skipped"
                                          << "12 次，0:00:03，跳过 1";
    // The English without the time left needs 29 columns and the Chinese 22, so at 21 both lose
    // the elapsed time too.
    QTest::newRow("the counts alone") << 21 << "12 passes, 1 skipped"
                                      << "12 次，跳过 1";
    QTest::newRow("cut") << 12 << "12 passes, 1"
                         << "12 次，跳过 ";
    // After "12 " one column is free, but the next Chinese character needs two, so the result is 3
    // columns wide and not 4.
    QTest::newRow("cut before a Chinese character") << 4 << "12 p"
                                                    << "12 ";
}

void TestStatusLine::fittedToTheColumns()
{
    QFETCH(int, columns);
    QFETCH(QString, english);
    QFETCH(QString, chinese);
    // With 3.4 s elapsed of 10 s, 6.6 s remain, which the rows show as 0:00:07.
    const PassLimit limit{0, 10s};
    QCOMPARE(QString::fromStdString(reader::statusText(false, 12, 3400ms, limit, 1, columns)),
             english);
    QCOMPARE(QString::fromStdString(reader::statusText(true, 12, 3400ms, limit, 1, columns)),
             chinese);
}

void TestStatusLine::redrawnEachSecondAtTheWidthOfTheTime()
{
    // English, whatever the machine's language.
    qputenv("LC_ALL", "C");
    // StatusLine is given no language, unlike statusText, so the environment is settled before one
    // is constructed. The change lasts for the rest of the process; the closingText test is
    // unaffected because it passes its language explicitly.
    qunsetenv("LANGUAGE");
    QStringList shown;
    int columns = 80;
    // Both callbacks capture by reference, so a later change to columns is seen at the next draw,
    // and shown and columns must outlive the lines that use this screen.
    const reader::StatusScreen screen{
        [&](const std::string &text) { shown.append(QString::fromStdString(text)); },
        [&] { return columns; }};
    // Instants are made by hand and passed to update, so the test never waits on a real clock.
    const reader::PassInstant start{std::chrono::hours(7)};
    reader::StatusLine line(true, PassLimit{0, 10s}, start, screen);
    // The expected erasing comes from the library's own function, so these checks fix how many
    // columns are erased and not the control text used for it.
    const auto erase = [](size_t leftOver) {
        return QString::fromStdString(reader::eraseToEndOfLine(leftOver));
    };
    const QString first = "torva5820-read: 1 pass, 0:00:00 elapsed, 0:00:10 left, 0 grid points "
                          "skipped";

    // Drawn at once, then at the start of each second of the run, whenever it is asked.
    QCOMPARE(line.update(1, 0, start + 200ms), start + 1s);
    // Still within the first second: the same due time comes back and nothing is written, which
    // the single entry in shown confirms.
    QCOMPARE(line.update(1, 0, start + 999ms), start + 1s);
    QCOMPARE(shown, QStringList{"\r" + first + erase(0)});
    QCOMPARE(line.update(1, 0, start + 1s), start + 2s);
    QCOMPARE(shown.last(), "\rtorva5820-read: 1 pass, 0:00:01 elapsed, 0:00:09 left, 0 grid points "
                           "skipped" +
                               erase(0));
    // Late, and on a terminal made narrower meanwhile: the next second of the run still, and
    // the line as wide as the terminal is now, what was left of the longer one erased.
    columns = 40;
    // The draws due at 2 s to 5 s were missed and are not made up: one call draws once, and the
    // next is due at 6 s, not 6.3 s. With the time left the short line would need 42 columns, so
    // that part is dropped.
    QCOMPARE(line.update(2, 1, start + 5300ms), start + 6s);
    const QString narrow = "2 passes, 0:00:05, 1 skipped";
    // The first line has 76 characters and the narrow one 28, so 48 columns are left to erase.
    // Character counts serve as widths only because both lines are ASCII.
    QCOMPARE(shown.last(), "\r" + narrow + erase(size_t(first.size() - narrow.size())));
    QCOMPARE(shown.size(), 3);
    line.clear();
    // Clearing returns to the start, erases the 28 columns last drawn and returns again, so that
    // whatever is printed next begins at the left edge.
    QCOMPARE(shown.last(), "\r" + erase(size_t(narrow.size())) + "\r");

    // Not shown: nothing written, and no redraw asked for.
    reader::StatusLine hidden(false, PassLimit{0, 10s}, start, screen);
    // The hidden line shares the recording screen, so anything it wrote would raise the count
    // above 4: three draws and one clear.
    QCOMPARE(hidden.update(1, 0, start + 3s), reader::PassInstant::max());
    hidden.clear();
    QCOMPARE(shown.size(), 4);
}

// RunEnd is filled in order with the number of passes, whether a summary was made, whether the run
// was stopped and, where given, whether it was a check. Plain runs say the passes were written; a
// summary or a check says they were read and names what was written instead.
void TestStatusLine::closingText_data()
{
    QTest::addColumn<RunEnd>("end");
    QTest::addColumn<bool>("toFile");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("chinese");

    // The output as the run names it: standard output, or a file by its full path.
    QTest::newRow("passes to a file")
        << RunEnd{10, false, false} << true
        << "torva5820-read: 10 passes written to the file \"C:\\数据\\读数.csv\""
        << "torva5820-read: 10 次读数已写入文件“C:\\数据\\读数.csv”";
    QTest::newRow("one pass to standard output")
        << RunEnd{1, false, false} << false << "torva5820-read: 1 pass written to standard output"
        << "torva5820-read: 1 次读数已写入标准输出";
    QTest::newRow("stopped, to standard output")
        << RunEnd{4, false, true} << false
        << "torva5820-read: stopped, 4 passes written to standard output"
        << "torva5820-read: 已停止，4 次读数已写入标准输出";
    // A run stopped before its first pass still gets a closing line, with 0 in the plural.
    QTest::newRow("stopped before a pass, to a file")
        << RunEnd{0, false, true} << true
        << "torva5820-read: stopped, 0 passes written to the file \"C:\\数据\\读数.csv\""
        << "torva5820-read: 已停止，0 次读数已写入文件“C:\\数据\\读数.csv”";
    QTest::newRow("a summary to a file")
        << RunEnd{3, true, false} << true
        << "torva5820-read: 3 passes read, the summary table written to the file "
           "\"C:\\数据\\读数.csv\""
        << "torva5820-read: 已读 3 次，统计表已写入文件“C:\\数据\\读数.csv”";
    QTest::newRow("a summary of one pass to standard output")
        << RunEnd{1, true, false} << false
        << "torva5820-read: 1 pass read, the summary table written to standard output"
        << "torva5820-read: 已读 1 次，统计表已写入标准输出";
    QTest::newRow("a summary stopped")
        << RunEnd{7200, true, true} << false
        << "torva5820-read: stopped, 7200 passes read, the summary table written to standard "
           "output"
        << "torva5820-read: 已停止，已读 7200 次，统计表已写入标准输出";
    QTest::newRow("a check's report to a file")
        << RunEnd{44, false, false, true} << true
        << "torva5820-read: 44 passes read, the check's report written to the file "
           "\"C:\\数据\\读数.csv\""
        << "torva5820-read: 已读 44 次，检查报告已写入文件“C:\\数据\\读数.csv”";
    QTest::newRow("a check stopped")
        << RunEnd{5, false, true, true} << false
        << "torva5820-read: stopped, 5 passes read, the check's report written to standard output"
        << "torva5820-read: 已停止，已读 5 次，检查报告已写入标准输出";
}

void TestStatusLine::closingText()
{
    QFETCH(RunEnd, end);
    QFETCH(bool, toFile);
    QFETCH(QString, english);
    QFETCH(QString, chinese);
    // closingText receives the output already worded and quoted for its language and puts it in as
    // it stands. The path here must match the one spelled out in the rows.
    const std::string inEnglish = toFile ? "the file \"C:\\数据\\读数.csv\"" : "standard output";
    const std::string inChinese = toFile ? "文件“C:\\数据\\读数.csv”" : "标准输出";
    QCOMPARE(QString::fromStdString(reader::closingText(false, end, inEnglish)), english);
    QCOMPARE(QString::fromStdString(reader::closingText(true, end, inChinese)), chinese);
}

// Runs the slots under a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestStatusLine)
#include "tst_statusline.moc"
