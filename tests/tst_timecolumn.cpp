// The reader's time column on times the test gives: the text of a time with its offset in each
// unit, and the rule that makes each pass's time later than the one before, whatever the clock
// reads.

#include "timecolumn.h"

#include <QtTest>

using reader::TimeUnit;

namespace
{

// Tests the time column in three steps: timeText writes a moment as text, timeUnitFor picks the
// unit from the interval between passes, and PassMoments turns clock readings into strictly rising
// moments. Every time is a fixed count of microseconds since 1970, so no result depends on the
// machine's clock or zone. Units travel through the tables as qint64 and are cast back to TimeUnit
// in the tests.
constexpr qint64 Ms = qint64(TimeUnit::Millisecond);
constexpr qint64 Us = qint64(TimeUnit::Microsecond);
// 2026-12-25T14:03:01.123456Z, in microseconds since 1970.
constexpr qint64 Christmas = 1798207381123456;
constexpr qint64 Hour = 3600000000;

} // namespace

class TestTimeColumn : public QObject
{
    Q_OBJECT

private slots:
    void timeText_data();
    void timeText();
    void unitForInterval_data();
    void unitForInterval();
    void eachTimeLaterThanTheOneBefore_data();
    void eachTimeLaterThanTheOneBefore();
};

void TestTimeColumn::timeText_data()
{
    QTest::addColumn<qint64>("utcMicroseconds");
    QTest::addColumn<int>("offsetSeconds");
    QTest::addColumn<qint64>("unit");
    QTest::addColumn<bool>("utc");
    QTest::addColumn<QString>("text");

    QTest::newRow("a local zone on UTC shows +00:00")
        << Christmas << 0 << Ms << false << "2026-12-25T14:03:01.123+00:00";
    // Were the offset applied, this row would read 22:03:01; with utc set it changes neither the
    // hour nor the suffix.
    QTest::newRow("--utc alone ends in Z, whatever the local offset")
        << Christmas << 8 * 3600 << Ms << true << "2026-12-25T14:03:01.123Z";
    QTest::newRow("--utc in microseconds")
        << Christmas << 0 << Us << true << "2026-12-25T14:03:01.123456Z";
    QTest::newRow("half an hour east")
        << Christmas << 19800 << Us << false << "2026-12-25T19:33:01.123456+05:30";
    // -12600 s is -3.5 hours. The sign stands for the whole offset, so hours and minutes come from
    // its magnitude: rounding the hours down would give -04.
    QTest::newRow("half an hour west")
        << Christmas << -12600 << Ms << false << "2026-12-25T10:33:01.123-03:30";
    // 00:30 UTC on the 25th, less four hours, is 20:30 on the 24th. The 999 microseconds keep
    // their leading zeros.
    QTest::newRow("west, into the day before") << qint64(1798158600000999) << -4 * 3600 << Us
                                               << false << "2026-12-24T20:30:00.000999-04:00";
    // 20:00 UTC on 31 December plus 5:30 carries through day, month and year.
    QTest::newRow("east, into the next year")
        << qint64(1798747200000000) << 19800 << Ms << false << "2027-01-01T01:30:00.000+05:30";
    // Rounding would carry .999999 into the next second, a time the clock had not reached.
    QTest::newRow("a fraction is cut, not rounded")
        << qint64(1798207381999999) << 0 << Ms << false << "2026-12-25T14:03:01.999+00:00";
    // -75 s is one minute and 15 seconds west, so the offset gains a seconds field that the
    // whole-minute rows do not show.
    QTest::newRow("an offset in seconds, as a zone's old mean time")
        << Christmas << -75 << Ms << false << "2026-12-25T14:01:46.123-00:01:15";
    // One microsecond before the epoch belongs to second -1 with fraction 999999. Division that
    // truncates toward zero would give second 0 and a negative fraction.
    QTest::newRow("before 1970") << qint64(-1) << 0 << Us << true << "1969-12-31T23:59:59.999999Z";
}

void TestTimeColumn::timeText()
{
    QFETCH(qint64, utcMicroseconds);
    QFETCH(int, offsetSeconds);
    QFETCH(qint64, unit);
    QFETCH(bool, utc);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(
                 reader::timeText(utcMicroseconds, offsetSeconds, TimeUnit(unit), utc)),
             text);
}

void TestTimeColumn::unitForInterval_data()
{
    QTest::addColumn<long long>("intervalMs");
    QTest::addColumn<qint64>("unit");
    // Passes back to back, or due 1 ms apart, can start within one millisecond.
    QTest::newRow("0") << 0LL << Us;
    QTest::newRow("1") << 1LL << Us;
    // The first interval to get milliseconds; together with the row for 1 it pins the boundary.
    QTest::newRow("2") << 2LL << Ms;
    QTest::newRow("1000") << 1000LL << Ms;
}

void TestTimeColumn::unitForInterval()
{
    QFETCH(long long, intervalMs);
    QFETCH(qint64, unit);
    QCOMPARE(qint64(reader::timeUnitFor(intervalMs)), unit);
}

void TestTimeColumn::eachTimeLaterThanTheOneBefore_data()
{
    QTest::addColumn<qint64>("unit");
    QTest::addColumn<QList<qint64>>("readings"); // the clock at each pass's start
    QTest::addColumn<QList<qint64>>("moments");  // the times written

    // Integer division drops the last three digits: ...123456 becomes ...123000.
    const qint64 inMs = Christmas / 1000 * 1000;
    // The last reading ends in 127956 and is cut to 127000, which is inMs + 4000.
    QTest::newRow("a clock that keeps time, cut to the unit")
        << Ms << QList<qint64>{Christmas, Christmas + 2000, Christmas + 4500}
        << QList<qint64>{inMs, inMs + 2000, inMs + 4000};
    QTest::newRow("passes 1 us apart keep their own times")
        << Us << QList<qint64>{Christmas, Christmas + 1, Christmas + 2}
        << QList<qint64>{Christmas, Christmas + 1, Christmas + 2};
    QTest::newRow("a clock that stands still")
        << Us << QList<qint64>{Christmas, Christmas, Christmas}
        << QList<qint64>{Christmas, Christmas + 1, Christmas + 2};
    // The third reading, cut, is inMs + 1000, a new millisecond by the clock, yet the second pass
    // has already been given that time. It moves on to inMs + 2000: the comparison is with the
    // last time written, not the last reading.
    QTest::newRow("two passes within one millisecond")
        << Ms << QList<qint64>{Christmas, Christmas + 300, Christmas + 900}
        << QList<qint64>{inMs, inMs + 1000, inMs + 2000};
    // A repeated reading gains one microsecond; once the clock steps past the last written time,
    // its own value is used again.
    QTest::newRow("a coarse clock's steps of 15.6 ms")
        << Us << QList<qint64>{Christmas, Christmas, Christmas + 15600, Christmas + 15600}
        << QList<qint64>{Christmas, Christmas + 1, Christmas + 15600, Christmas + 15601};
    // Set back an hour: one unit a pass until the clock's own time passes the last one.
    QTest::newRow("a clock set back")
        << Us << QList<qint64>{Christmas, Christmas - Hour, Christmas - Hour + 500, Christmas + 10}
        << QList<qint64>{Christmas, Christmas + 1, Christmas + 2, Christmas + 10};
}

void TestTimeColumn::eachTimeLaterThanTheOneBefore()
{
    QFETCH(qint64, unit);
    QFETCH(QList<qint64>, readings);
    QFETCH(QList<qint64>, moments);
    // The rule carries the last time from one next() to the next, so each row starts a new one and
    // feeds it the readings in pass order.
    reader::PassMoments rule{TimeUnit(unit)};
    QList<qint64> written;
    for (const qint64 reading : readings)
        written.append(rule.next(reading));
    QCOMPARE(written, moments);
}

QTEST_APPLESS_MAIN(TestTimeColumn)
#include "tst_timecolumn.moc"
