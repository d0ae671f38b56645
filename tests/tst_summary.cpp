// --summary's table on fixed readings: each figure in millivolts as the CSV lines write them,
// the sample standard deviation over n - 1, an empty field where a figure has no readings, and
// figures that stay exact over a long run where a sum of squares would not.

#include "summary.h"

#include <QtTest>

#include <cmath>
#include <initializer_list>

using acquisition::ChannelSamples;

namespace
{

reader::ChannelSet only(std::initializer_list<int> channels)
{
    reader::ChannelSet set;
    for (const int channel : channels)
        set.set(size_t(channel));
    return set;
}

} // namespace

class TestSummary : public QObject
{
    Q_OBJECT

private slots:
    void table_data();
    void table();
    void everyChannelInChannelOrder();
    void exactOverAMillionPasses();
};

void TestSummary::table_data()
{
    QTest::addColumn<QList<int>>("codes");
    QTest::addColumn<QString>("row"); // channel 3's
    // 0, 9997.55859375 and 5000 mV.
    QTest::newRow("three readings")
        << QList<int>{0, 4095, 2048} << "3,3,0,4999.18619791667,9997.55859375,4998.77934655767";
    QTest::newRow("two neighbouring codes")
        << QList<int>{100, 101} << "3,2,244.140625,245.361328125,246.58203125,1.72633491500622";
    QTest::newRow("a constant channel: stdev 0")
        << QList<int>{1229, 1229, 1229, 1229} << "3,4,3000.48828125,3000.48828125,3000.48828125,0";
    QTest::newRow("one pass: no stdev") << QList<int>{4095}
                                        << "3,1,9997.55859375,9997.55859375,"
                                           "9997.55859375,";
    QTest::newRow("no passes: no figures") << QList<int>{} << "3,0,,,,";
    // Only the low 12 bits are the reading, as on the CSV lines.
    QTest::newRow("a raw code with its high bits set")
        << QList<int>{-1, 4095} << "3,2,9997.55859375,9997.55859375,9997.55859375,0";
}

void TestSummary::table()
{
    QFETCH(QList<int>, codes);
    QFETCH(QString, row);
    reader::Summary summary(only({3}));
    for (const int code : codes) {
        ChannelSamples samples{};
        samples[3] = code;
        summary.add(samples);
    }
    QCOMPARE(QString::fromStdString(summary.table(true)),
             QStringLiteral("channel,passes,min,mean,max,stdev\n") + row + QLatin1Char('\n'));
    QCOMPARE(QString::fromStdString(summary.table(false)), row + QLatin1Char('\n'));
}

void TestSummary::everyChannelInChannelOrder()
{
    // Channels as --channels 31,0,7 gives them: in channel order, each with its own readings.
    reader::Summary summary(only({31, 0, 7}));
    for (int pass = 0; pass < 2; ++pass) {
        ChannelSamples samples{};
        for (int channel = 0; channel < acquisition::ChannelCount; ++channel)
            samples[size_t(channel)] = channel * 100 + pass;
        summary.add(samples);
    }
    QCOMPARE(QString::fromStdString(summary.table(true)),
             QStringLiteral("channel,passes,min,mean,max,stdev\n"
                            "0,2,0,1.220703125,2.44140625,1.72633491500622\n"
                            "7,2,1708.984375,1710.205078125,1711.42578125,1.72633491500622\n"
                            "31,2,7568.359375,7569.580078125,7570.80078125,1.72633491500622\n"));
}

void TestSummary::exactOverAMillionPasses()
{
    // Readings near the top of the span, one code apart: squares of some 10^8 summed over 10^6
    // passes would leave the deviation of 1.22 mV wrong from its ninth digit.
    reader::RunningStatistics statistics;
    constexpr long long Passes = 1000000;
    for (long long pass = 0; pass < Passes; ++pass)
        statistics.add(pass % 2 ? 9997.55859375 : 9995.1171875);
    QCOMPARE(statistics.count(), Passes);
    QCOMPARE(statistics.mean(), 9996.337890625);
    const double expected = 1.2207037353520203; // 1.220703125 * sqrt(10^6 / 999999)
    const double error = std::abs(statistics.sampleStandardDeviation() - expected) / expected;
    QVERIFY2(error < 1e-11, qPrintable(QString::number(error)));
}

QTEST_APPLESS_MAIN(TestSummary)
#include "tst_summary.moc"
