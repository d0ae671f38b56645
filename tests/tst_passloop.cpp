// The reader's timing on a clock the test drives: which grid point each pass starts on, what a
// long or late pass skips, what the overrun reports count, and no drift over a long run, exactly
// and whatever else the machine is doing.

#include "passloop.h"

#include <QtTest>

#include <algorithm>
#include <optional>
#include <utility>

using reader::PassDuration;
using reader::PassInstant;
using std::chrono::microseconds;
using std::chrono::milliseconds;

namespace
{

// Time as the loop sees it: still, but for what the test moves it by. A wait ends at its
// deadline, later by what the test says the scheduler held it up, at once when that is past.
class DrivenTimer final : public reader::PassTimer
{
public:
    PassInstant clock = PassInstant{} + std::chrono::hours(5);
    QList<qint64> lateBy;  // µs that the scheduler holds each wait up, over and over
    long long stopAt = -1; // the wait that a stop request cuts short
    long long waits = 0;

    PassInstant now() override { return clock; }
    bool waitUntil(PassInstant deadline) override
    {
        if (waits++ == stopAt)
            return false;
        clock = std::max(clock, deadline) + microseconds(scripted(lateBy, waits - 1));
        return true;
    }

    static qint64 scripted(const QList<qint64> &values, long long index)
    {
        if (values.isEmpty())
            return 0;
        return values.at(static_cast<int>(index % values.size()));
    }
};

// One run of the loop, each pass taking the time that `took` gives it (µs, over and over), until it
// has made `failAt` passes, after which the output fails.
struct Run {
    DrivenTimer timer;
    QList<qint64> took;
    long long failAt = -1;
    QList<qint64> starts;                         // µs from the first pass's start
    QList<std::pair<long long, qint64>> overruns; // points skipped, µs the pass took
    // µs from the first pass's start at which `progress` is told, and the written count it hears;
    // it asks to be told again at the next whole `tellEveryUs`, none when 0.
    qint64 tellEveryUs = 0;
    QList<std::pair<qint64, long long>> told;

    reader::PassLoopResult go(qint64 intervalUs, long long passes, qint64 durationUs = 0)
    {
        const PassInstant origin = timer.clock;
        const auto pass = [&] {
            if (starts.size() == failAt)
                return false;
            starts.append(std::chrono::duration_cast<microseconds>(timer.clock - origin).count());
            timer.clock += microseconds(DrivenTimer::scripted(took, starts.size() - 1));
            return true;
        };
        const auto firstOverrun = [&](long long skipped, PassDuration passTook) {
            overruns.append({skipped, std::chrono::duration_cast<microseconds>(passTook).count()});
        };
        const auto progress = [&](const reader::PassLoopResult &sofar, PassInstant now) {
            const qint64 at = std::chrono::duration_cast<microseconds>(now - origin).count();
            told.append({at, sofar.written});
            return origin + microseconds((at / tellEveryUs + 1) * tellEveryUs);
        };
        const reader::PassLimit limit{passes, microseconds(durationUs)};
        if (tellEveryUs == 0)
            return reader::runPasses(timer, microseconds(intervalUs), limit, pass, firstOverrun);
        return reader::runPasses(timer, microseconds(intervalUs), limit, pass, firstOverrun,
                                 progress);
    }
};

QList<qint64> ms(std::initializer_list<qint64> values)
{
    QList<qint64> result;
    for (const qint64 value : values)
        result.append(value * 1000);
    return result;
}

} // namespace

class TestPassLoop : public QObject
{
    Q_OBJECT

private slots:
    void passesKeepToTheGrid_data();
    void passesKeepToTheGrid();
    void aDurationTakesThePointsBeforeIt_data();
    void aDurationTakesThePointsBeforeIt();
    void noDriftOverALongRun();
    void aStopRequestOrAFailedOutputEndsTheRun();
    void theWaitWakesForProgressEachTimeItAsks();
};

void TestPassLoop::passesKeepToTheGrid_data()
{
    QTest::addColumn<qint64>("intervalUs");
    QTest::addColumn<long long>("passes");
    QTest::addColumn<QList<qint64>>("took");
    QTest::addColumn<QList<qint64>>("lateBy");
    QTest::addColumn<QList<qint64>>("starts");
    QTest::addColumn<long long>("skipped");
    QTest::addColumn<qint64>("longestUs");
    QTest::addColumn<long long>("firstSkipped"); // -1: no overrun reported
    QTest::addColumn<qint64>("firstTookUs");

    QTest::newRow("keeping up") << 10000LL << 5LL << ms({3}) << QList<qint64>()
                                << ms({0, 10, 20, 30, 40}) << 0LL << 3000LL << -1LL << 0LL;
    QTest::newRow("one long pass skips the points it ran over")
        << 10000LL << 5LL << ms({3, 25, 3, 3, 3}) << QList<qint64>() << ms({0, 10, 40, 50, 60})
        << 2LL << 25000LL << 2LL << 25000LL;
    QTest::newRow("a pass that ends on a point starts the next on it")
        << 10000LL << 4LL << ms({10, 20, 3, 3}) << QList<qint64>() << ms({0, 10, 30, 40}) << 1LL
        << 20000LL << 1LL << 20000LL;
    QTest::newRow("a pass just past a point skips it")
        << 10000LL << 3LL << QList<qint64>{10001} << QList<qint64>() << ms({0, 20, 40}) << 2LL
        << 10001LL << 1LL << 10001LL;
    // Woken 6 ms late, a 5 ms pass ends past the next point: the delay counts as the pass's.
    QTest::newRow("a pass woken late") << 10000LL << 3LL << ms({5}) << ms({0, 6, 0})
                                       << ms({0, 16, 30}) << 1LL << 11000LL << 1LL << 11000LL;
    QTest::newRow("woken late, still within the interval")
        << 10000LL << 3LL << ms({3}) << ms({0, 6, 0}) << ms({0, 16, 20}) << 0LL << 9000LL << -1LL
        << 0LL;
    QTest::newRow("every pass overruns")
        << 40000LL << 4LL << ms({66}) << QList<qint64>() << ms({0, 80, 160, 240}) << 3LL << 66000LL
        << 1LL << 66000LL;
    QTest::newRow("later overruns add to the total, reported once")
        << 10000LL << 5LL << ms({3, 15, 3, 31}) << QList<qint64>() << ms({0, 10, 30, 40, 80}) << 4LL
        << 31000LL << 1LL << 15000LL;
    QTest::newRow("no interval: each pass as the one before ends")
        << 0LL << 4LL << ms({3}) << QList<qint64>() << ms({0, 3, 6, 9}) << 0LL << 3000LL << -1LL
        << 0LL;
}

void TestPassLoop::passesKeepToTheGrid()
{
    QFETCH(qint64, intervalUs);
    QFETCH(long long, passes);
    QFETCH(QList<qint64>, took);
    QFETCH(QList<qint64>, lateBy);
    QFETCH(QList<qint64>, starts);
    QFETCH(long long, skipped);
    QFETCH(qint64, longestUs);
    QFETCH(long long, firstSkipped);
    QFETCH(qint64, firstTookUs);

    Run run;
    run.took = took;
    run.timer.lateBy = lateBy;
    const reader::PassLoopResult result = run.go(intervalUs, passes);

    QCOMPARE(run.starts, starts);
    QCOMPARE(result.written, passes);
    QCOMPARE(result.skipped, skipped);
    QCOMPARE(std::chrono::duration_cast<microseconds>(result.longestPass).count(), longestUs);
    QVERIFY(!result.stopped && !result.outputFailed);
    if (firstSkipped < 0) {
        QVERIFY(run.overruns.isEmpty());
    } else {
        QCOMPARE(run.overruns.size(), 1);
        QCOMPARE(run.overruns.first(), std::make_pair(firstSkipped, firstTookUs));
    }
}

void TestPassLoop::aDurationTakesThePointsBeforeIt_data()
{
    QTest::addColumn<qint64>("intervalUs");
    QTest::addColumn<long long>("passes");
    QTest::addColumn<qint64>("durationUs");
    QTest::addColumn<QList<qint64>>("took");
    QTest::addColumn<QList<qint64>>("starts");
    QTest::addColumn<long long>("skipped");
    QTest::addColumn<long long>("firstSkipped"); // -1: no overrun reported

    QTest::newRow("a point exactly at the duration is not taken")
        << 10000LL << 0LL << 50000LL << ms({3}) << ms({0, 10, 20, 30, 40}) << 0LL << -1LL;
    QTest::newRow("a point just before it is")
        << 10000LL << 0LL << 50001LL << ms({3}) << ms({0, 10, 20, 30, 40, 50}) << 0LL << -1LL;
    QTest::newRow("a duration shorter than the interval: the first pass alone")
        << 10000LL << 0LL << 1LL << ms({3}) << ms({0}) << 0LL << -1LL;
    QTest::newRow("fewer passes than the duration holds: the count ends the run")
        << 10000LL << 3LL << 50000LL << ms({3}) << ms({0, 10, 20}) << 0LL << -1LL;
    QTest::newRow("a duration shorter than the passes: the duration ends it")
        << 10000LL << 100LL << 30000LL << ms({3}) << ms({0, 10, 20}) << 0LL << -1LL;
    // The pass at 30 ms runs to 55: the point at 40 is skipped, those at 50 and past are not
    // counted, for the run would not have taken them.
    QTest::newRow("an overrun that skips past the end ends the run")
        << 10000LL << 0LL << 50000LL << ms({3, 3, 3, 25}) << ms({0, 10, 20, 30}) << 1LL << 1LL;
    QTest::newRow("an overrun from the last point skips nothing")
        << 10000LL << 0LL << 50000LL << ms({3, 3, 3, 3, 30}) << ms({0, 10, 20, 30, 40}) << 0LL
        << -1LL;
    // Without an interval, each pass is due as the one before ends: one due at the end is not.
    QTest::newRow("no interval: passes until one would start at the duration")
        << 0LL << 0LL << 12000LL << ms({3}) << ms({0, 3, 6, 9}) << 0LL << -1LL;
    QTest::newRow("no interval, a pass due just before the duration")
        << 0LL << 0LL << 12000LL << QList<qint64>{2999} << QList<qint64>{0, 2999, 5998, 8997, 11996}
        << 0LL << -1LL;
}

// Points before the duration are taken, counted from the first pass, however the passes run.
void TestPassLoop::aDurationTakesThePointsBeforeIt()
{
    QFETCH(qint64, intervalUs);
    QFETCH(long long, passes);
    QFETCH(qint64, durationUs);
    QFETCH(QList<qint64>, took);
    QFETCH(QList<qint64>, starts);
    QFETCH(long long, skipped);
    QFETCH(long long, firstSkipped);

    Run run;
    run.took = took;
    const reader::PassLoopResult result = run.go(intervalUs, passes, durationUs);
    QCOMPARE(run.starts, starts);
    QCOMPARE(result.written, static_cast<long long>(starts.size()));
    QCOMPARE(result.skipped, skipped);
    QVERIFY(!result.stopped && !result.outputFailed);
    QCOMPARE(run.overruns.isEmpty() ? -1LL : run.overruns.first().first, firstSkipped);
    // No wait past the last pass: the run ends as soon as no point is left.
    QCOMPARE(run.timer.waits, static_cast<long long>(starts.size()));
}

void TestPassLoop::noDriftOverALongRun()
{
    // A million passes at 7 ms, each woken up to 2 ms late and taking up to 4 ms: every wait is
    // still for its own grid point, reckoned from the first pass.
    Run run;
    for (int i = 0; i < 97; ++i) {
        run.took.append(1000 + (i * 331) % 3000);
        run.timer.lateBy.append((i * 173) % 2000);
    }
    constexpr long long Passes = 1000000;
    const reader::PassLoopResult result = run.go(7000, Passes);
    QCOMPARE(result.written, Passes);
    QCOMPARE(result.skipped, 0LL);
    QCOMPARE(run.starts.size(), static_cast<int>(Passes));
    for (long long k = 0; k < Passes; ++k) {
        const qint64 expected = k * 7000 + DrivenTimer::scripted(run.timer.lateBy, k);
        const qint64 started = run.starts.at(static_cast<int>(k));
        if (started != expected)
            QFAIL(qPrintable(QStringLiteral("pass %1 started at %2 µs, not %3")
                                 .arg(k)
                                 .arg(started)
                                 .arg(expected)));
    }
}

void TestPassLoop::aStopRequestOrAFailedOutputEndsTheRun()
{
    for (const long long passes : {0LL, 10LL}) {
        Run stopped;
        stopped.took = ms({2});
        stopped.timer.stopAt = 4;
        const reader::PassLoopResult byStop = stopped.go(10000, passes);
        QVERIFY(byStop.stopped);
        QVERIFY(!byStop.outputFailed);
        QCOMPARE(byStop.written, 4LL);

        Run failing;
        failing.took = ms({2});
        failing.failAt = 3;
        const reader::PassLoopResult byOutput = failing.go(10000, passes);
        QVERIFY(byOutput.outputFailed);
        QVERIFY(!byOutput.stopped);
        QCOMPARE(byOutput.written, 3LL);
        QCOMPARE(failing.timer.waits, 4LL); // no wait after the pass whose line failed
    }
}

void TestPassLoop::theWaitWakesForProgressEachTimeItAsks()
{
    // Passes 5 s apart, taking 300 ms, and a status line that asks for each second: told after
    // each pass but the last, and at each second in between, the grid kept.
    Run run;
    run.took = ms({300});
    run.tellEveryUs = 1000000;
    const reader::PassLoopResult result = run.go(5000000, 3);
    QCOMPARE(result.written, 3LL);
    QCOMPARE(run.starts, ms({0, 5000, 10000}));
    const QList<std::pair<qint64, long long>> expected = {
        {300000, 1},  {1000000, 1}, {2000000, 1}, {3000000, 1}, {4000000, 1},
        {5300000, 2}, {6000000, 2}, {7000000, 2}, {8000000, 2}, {9000000, 2}};
    QCOMPARE(run.told, expected);

    // A stop request in one of those waits ends the run there.
    Run stopped;
    stopped.tellEveryUs = 1000000;
    stopped.timer.stopAt = 2; // the wait for the second second
    const reader::PassLoopResult byStop = stopped.go(5000000, 0);
    QVERIFY(byStop.stopped);
    QCOMPARE(byStop.written, 1LL);
    QCOMPARE(stopped.told.size(), 2);
}

QTEST_APPLESS_MAIN(TestPassLoop)
#include "tst_passloop.moc"
