// The reader's status line as a person reads it: each figure in its place, in Chinese and in
// English, with one pass or point said in the singular, and what is left rounded up.

#include "statusline.h"

#include <QtTest>

using namespace std::chrono_literals;
using reader::PassDuration;
using reader::PassLimit;

// Checks the whole text of reader::statusText, so order and punctuation count as well as the
// figures. Qt Test calls statusText_data() to fill a table, then statusText() once per row, which
// fetches the columns by name and compares the English and the Chinese line. PassLimit is declared
// to the meta-type system so that it can be a column of that table.
Q_DECLARE_METATYPE(PassLimit)

class TestStatusLine : public QObject
{
    Q_OBJECT

private slots:
    void statusText_data();
    void statusText();
};

void TestStatusLine::statusText_data()
{
    QTest::addColumn<long long>("written");
    QTest::addColumn<qint64>("elapsedMs");
    QTest::addColumn<PassLimit>("limit");
    QTest::addColumn<long long>("skipped");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("chinese");

    // Passes first, then duration; a zero in either means that limit is not set.
    const PassLimit none{}, tenPasses{10, {}}, twoMinutes{0, 120s}, both{10, 120s};
    QTest::newRow("no limit") << 1LL << qint64(0) << none << 0LL
                              << "torva5820-read: 1 pass, 0:00:00 elapsed, 0 grid points skipped"
                              << "torva5820-read：已读 1 次，用时 0:00:00，跳过 0 个时间点";
    // 2500 ms elapsed shows as 0:00:02, cut to the second; 10 - 3 leaves 7 passes.
    QTest::newRow("passes left, one point skipped")
        << 3LL << qint64(2500) << tenPasses << 1LL
        << "torva5820-read: 3 passes, 0:00:02 elapsed, 7 passes left, 1 grid point skipped"
        << "torva5820-read：已读 3 次，用时 0:00:02，还剩 7 次，跳过 1 个时间点";
    QTest::newRow("one pass left")
        << 9LL << qint64(9000) << tenPasses << 0LL
        << "torva5820-read: 9 passes, 0:00:09 elapsed, 1 pass left, 0 grid points skipped"
        << "torva5820-read：已读 9 次，用时 0:00:09，还剩 1 次，跳过 0 个时间点";
    // 120 s - 61.2 s leaves 58.8 s, shown as 0:00:59, while the elapsed time is cut to 0:01:01, so
    // the two shown add up to the full two minutes.
    QTest::newRow("time left, rounded up")
        << 61LL << qint64(61200) << twoMinutes << 2LL
        << "torva5820-read: 61 passes, 0:01:01 elapsed, 0:00:59 left, 2 grid points skipped"
        << "torva5820-read：已读 61 次，用时 0:01:01，剩余 0:00:59，跳过 2 个时间点";
    // Five passes are left too, but the line gives just the time: 120 - 5 = 115 s, 0:01:55.
    QTest::newRow("a duration before passes")
        << 5LL << qint64(5000) << both << 0LL
        << "torva5820-read: 5 passes, 0:00:05 elapsed, 0:01:55 left, 0 grid points skipped"
        << "torva5820-read：已读 5 次，用时 0:00:05，剩余 0:01:55，跳过 0 个时间点";
    // 7322 s is 2:02:02, 122 s beyond the limit: what is left stops at zero and does not go
    // negative.
    QTest::newRow("past the duration, hours")
        << 7201LL << qint64(7322000) << PassLimit{0, 7200s} << 0LL
        << "torva5820-read: 7201 passes, 2:02:02 elapsed, 0:00:00 left, 0 grid points skipped"
        << "torva5820-read：已读 7201 次，用时 2:02:02，剩余 0:00:00，跳过 0 个时间点";
}

void TestStatusLine::statusText()
{
    QFETCH(long long, written);
    QFETCH(qint64, elapsedMs);
    QFETCH(PassLimit, limit);
    QFETCH(long long, skipped);
    QFETCH(QString, english);
    QFETCH(QString, chinese);
    const PassDuration elapsed = std::chrono::milliseconds(elapsedMs);
    // fromStdString reads UTF-8, so the Chinese text must come back in that encoding. A mismatch
    // here returns at once and leaves the Chinese line unchecked for that row.
    QCOMPARE(QString::fromStdString(reader::statusText(false, written, elapsed, limit, skipped)),
             english);
    QCOMPARE(QString::fromStdString(reader::statusText(true, written, elapsed, limit, skipped)),
             chinese);
}

QTEST_GUILESS_MAIN(TestStatusLine)
#include "tst_statusline.moc"
