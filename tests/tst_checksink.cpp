// A check's passes through its sink, with no board: the gains in ascending order, the settling
// passes thrown away, and the report and the verdict written whole, for a run that ended and one
// stopped before its end; each field of the record quoted as CSV quotes it.

#include "checksink.h"

#include <QtTest>

#include <initializer_list>
#include <utility>

namespace
{

// Checks of channels 0 and 3 at gain 1 and of channel 1 at gain 4, written out of order.
reader::LimitsFile limits()
{
    reader::Refusal refusal;
    const auto parsed = reader::parseLimitsFile("限值 1.csv",
                                                "channel,gain,expected_mv,tolerance_mv,"
                                                "max_stdev_mv\n"
                                                "1,4,4000,1,\n"
                                                "3,1,4990,5,\n"
                                                "0,1,0,5,3\n",
                                                refusal);
    return parsed.value_or(reader::LimitsFile{});
}

reader::CheckRecord record()
{
    reader::CheckRecord record;
    record.program = "torva5820-read";
    record.version = "1.2.3";
    record.limitsFile = "限值 1.csv";
    record.limitsSha256 = "5d41402abc4b2a76b9719d911017c592";
    record.serial = "SN-0042";
    return record;
}

// A sink whose moments are "start" and then "end", on the simulated board.
struct Check {
    explicit Check(long long discard = 1, long long passes = 2, bool header = true)
        : sink(
              limits(), discard, passes, record(), header,
              [this] { return moments.takeFirst().toStdString(); }, [] { return true; })
    {
    }
    // One pass that reads each (channel, code) of `codes`, and 0 elsewhere, after asking for its
    // gain.
    void pass(std::initializer_list<std::pair<int, int>> codes = {})
    {
        gains << sink.nextGain(0);
        acquisition::ChannelSamples samples{};
        for (const auto &[channel, code] : codes)
            samples[size_t(channel)] = code;
        sink.pass(samples);
    }
    QStringList moments{QStringLiteral("start"), QStringLiteral("end")};
    QList<int> gains;
    reader::CheckSink sink;
};

const QString Record = QStringLiteral(
    ",torva5820-read,1.2.3,true,限值 1.csv,5d41402abc4b2a76b9719d911017c592,start,end,"
    "SN-0042,\n");

} // namespace

class TestCheckSink : public QObject
{
    Q_OBJECT

private slots:
    void aWholeCheck();
    void aCheckThatPasses();
    void stoppedBeforeItsEnd_data();
    void stoppedBeforeItsEnd();
    void withoutItsHeader();
    void fieldsQuotedAsCsvQuotes_data();
    void fieldsQuotedAsCsvQuotes();
};

void TestCheckSink::aWholeCheck()
{
    Check check;
    QCOMPARE(check.sink.totalPasses(), 6LL);
    QCOMPARE(QString::fromStdString(check.sink.opening()), QString());
    // Settling passes read far off, which would fail every check were they counted.
    check.pass({{0, 4095}, {3, 4095}});
    check.pass({{0, 1}, {3, 2044}});
    check.pass({{0, 3}, {3, 2046}});
    check.pass({{1, 4095}});
    check.pass({{1, 1638}});
    check.pass({{1, 1638}});
    QCOMPARE(check.gains, (QList<int>{0, 0, 0, 2, 2, 2}));
    QCOMPARE(QString::fromStdString(check.sink.closing()),
             QStringLiteral("channel,gain,expected_mv,tolerance_mv,passes,mean_mv,error_mv,"
                            "error_lsb,stdev_mv,result,program,version,simulated,limits_file,"
                            "limits_sha256,started,ended,serial,operator\n") +
                 // Within its tolerance, but over its noise limit of 3 mV.
                 "0,1,0,5,2,4.8828125,4.8828125,2,3.45266983001244,fail" + Record +
                 "3,1,4990,5,2,4992.67578125,2.67578125,1.096,3.45266983001244,pass" + Record +
                 "1,4,4000,1,2,3999.0234375,-0.9765625,-0.4,0,pass" + Record);
    QCOMPARE(QString::fromStdString(check.sink.lastWords(true)),
             QStringLiteral("检查未通过：3 项中 2 项合格，1 项不合格（通道 0 增益 1）。\n"
                            "check failed: 2 of 3 within limits, 1 out (channel 0 at gain 1)"));
    QCOMPARE(check.sink.status(), 3);
}

void TestCheckSink::aCheckThatPasses()
{
    Check check(0, 3);
    check.sink.opening();
    for (int pass = 0; pass < 3; ++pass)
        check.pass({{0, 1}, {3, 2044}});
    for (int pass = 0; pass < 3; ++pass)
        check.pass({{1, 1638}});
    check.sink.closing();
    QCOMPARE(QString::fromStdString(check.sink.lastWords(true)),
             QStringLiteral("检查通过：3 项全部合格。\ncheck passed: 3 of 3 within limits"));
    QCOMPARE(check.sink.status(), 0);
}

void TestCheckSink::stoppedBeforeItsEnd_data()
{
    QTest::addColumn<int>("passes");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("lastWords");
    // A check unfinished has what its passes so far came to, and no result.
    QTest::newRow("during the second gain")
        << 5
        << QStringLiteral("0,1,0,5,2,0,0,0,0,pass") + Record +
               "3,1,4990,5,2,0,-4990,-2043.904,0,fail" + Record + "1,4,4000,1,1,0,-4000,-1638.4,," +
               Record
        << "检查被中断，没有结论：3 项中测完了 2 项。要得到结论，请重新运行检查并让它做完。\n"
           "check stopped before its end, so no verdict: 2 of 3 checks measured. For a verdict, "
           "run the check again to its end.";
    QTest::newRow("while settling")
        << 1
        << QStringLiteral("0,1,0,5,0,,,,,") + Record + "3,1,4990,5,0,,,,," + Record +
               "1,4,4000,1,0,,,,," + Record
        << "检查被中断，没有结论：3 项中测完了 0 项。要得到结论，请重新运行检查并让它做完。\n"
           "check stopped before its end, so no verdict: 0 of 3 checks measured. For a verdict, "
           "run the check again to its end.";
}

void TestCheckSink::stoppedBeforeItsEnd()
{
    QFETCH(int, passes);
    QFETCH(QString, rows);
    QFETCH(QString, lastWords);
    Check check(1, 2, false);
    check.sink.opening();
    for (int pass = 0; pass < passes; ++pass)
        check.pass();
    QCOMPARE(QString::fromStdString(check.sink.closing()), rows);
    QCOMPARE(QString::fromStdString(check.sink.lastWords(false)), lastWords);
}

void TestCheckSink::withoutItsHeader()
{
    Check check(0, 2, false);
    check.sink.opening();
    for (int pass = 0; pass < 4; ++pass)
        check.pass({{0, 1638}});
    QVERIFY(check.sink.closing().rfind("0,1,0,5,2,3999.0234375,", 0) == 0);
}

void TestCheckSink::fieldsQuotedAsCsvQuotes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");
    QTest::newRow("plain") << "SN-0042"
                           << "SN-0042";
    QTest::newRow("in Chinese") << "张三"
                                << "张三";
    QTest::newRow("nothing") << ""
                             << "";
    QTest::newRow("a comma") << "line 3, bench 2"
                             << "\"line 3, bench 2\"";
    QTest::newRow("a quote") << "the \"A\" fixture"
                             << "\"the \"\"A\"\" fixture\"";
    QTest::newRow("a line end") << "two\r\nlines"
                                << "\"two\r\nlines\"";
    QTest::newRow("blanks at its ends") << " SN 1 "
                                        << " SN 1 ";
}

void TestCheckSink::fieldsQuotedAsCsvQuotes()
{
    QFETCH(QString, text);
    QFETCH(QString, field);
    QCOMPARE(QString::fromStdString(reader::csvField(text.toStdString())), field);
}

QTEST_APPLESS_MAIN(TestCheckSink)
#include "tst_checksink.moc"
