// torva5820-read's command line: what each form gives, and every form that is refused before the
// board is opened.

#include "readeroptions.h"

#include <QtTest>

using reader::parseReaderArguments;

Q_DECLARE_METATYPE(std::vector<std::string>)

class TestReaderOptions : public QObject
{
    Q_OBJECT

private slots:
    void accepted_data();
    void accepted();
    void refused_data();
    void refused();
    void utcOnlyWhenAsked_data();
    void utcOnlyWhenAsked();
};

namespace
{

std::vector<std::string> words(const char *line)
{
    const QStringList parts = QString::fromUtf8(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    std::vector<std::string> result;
    for (const QString &part : parts)
        result.push_back(part.toStdString());
    return result;
}

} // namespace

void TestReaderOptions::accepted_data()
{
    QTest::addColumn<std::vector<std::string>>("arguments");
    QTest::addColumn<int>("gainCode");
    QTest::addColumn<qlonglong>("passes");
    QTest::addColumn<qlonglong>("intervalMs");
    QTest::addColumn<bool>("header");
    QTest::newRow("defaults") << words("") << 0 << 1LL << 1000LL << true;
    QTest::newRow("gain 1") << words("--gain 1") << 0 << 1LL << 1000LL << true;
    QTest::newRow("gain 2") << words("--gain 2") << 1 << 1LL << 1000LL << true;
    QTest::newRow("gain 4") << words("--gain=4") << 2 << 1LL << 1000LL << true;
    QTest::newRow("gain 8") << words("--gain 8") << 3 << 1LL << 1000LL << true;
    QTest::newRow("until interrupted") << words("--passes 0") << 0 << 0LL << 1000LL << true;
    QTest::newRow("passes, interval, no header")
        << words("--passes 3 --interval 250 --no-header") << 0 << 3LL << 250LL << false;
    QTest::newRow("interval 0") << words("--interval=0") << 0 << 1LL << 0LL << true;
    QTest::newRow("the last of two wins")
        << words("--no-header --header --gain 2 --gain 8") << 3 << 1LL << 1000LL << true;
    QTest::newRow("the largest count")
        << words("--passes 9223372036854775807") << 0 << 9223372036854775807LL << 1000LL << true;
}

void TestReaderOptions::accepted()
{
    QFETCH(std::vector<std::string>, arguments);
    QFETCH(int, gainCode);
    QFETCH(qlonglong, passes);
    QFETCH(qlonglong, intervalMs);
    QFETCH(bool, header);
    std::string error;
    const auto options = parseReaderArguments(arguments, error);
    QVERIFY2(options, error.c_str());
    QCOMPARE(int(options->gainCode), gainCode);
    QCOMPARE(options->passes, passes);
    QCOMPARE(options->intervalMs, intervalMs);
    QCOMPARE(options->header, header);
    QVERIFY(!options->help && !options->version);
}

void TestReaderOptions::refused_data()
{
    QTest::addColumn<std::vector<std::string>>("arguments");
    QTest::addColumn<QString>("says");
    QTest::newRow("unknown option") << words("--channels 3") << "unknown option \"--channels\"";
    QTest::newRow("a bare word") << words("8") << "unknown option \"8\"";
    QTest::newRow("gain without its value") << words("--gain") << "--gain needs a value";
    QTest::newRow("passes without its value") << words("--gain 2 --passes") << "--passes needs";
    QTest::newRow("gain 3") << words("--gain 3") << "1, 2, 4 or 8";
    QTest::newRow("gain 0") << words("--gain 0") << "1, 2, 4 or 8";
    QTest::newRow("gain 16") << words("--gain 16") << "1, 2, 4 or 8";
    QTest::newRow("gain as a code") << words("--gain=") << "1, 2, 4 or 8";
    QTest::newRow("negative passes") << words("--passes -1") << "from 0 up";
    QTest::newRow("signed passes") << words("--passes +3") << "from 0 up";
    QTest::newRow("non-numeric passes") << words("--passes three") << "from 0 up";
    QTest::newRow("fractional interval") << words("--interval 0.5") << "from 0 up";
    QTest::newRow("negative interval") << words("--interval=-100") << "from 0 up";
    QTest::newRow("overflowing passes") << words("--passes 9223372036854775808") << "from 0 up";
    QTest::newRow("overflowing interval")
        << words("--interval 99999999999999999999") << "from 0 up";
    QTest::newRow("an interval past what the clock holds")
        << words("--interval 1000000000001") << "from 0 up";
    QTest::newRow("a value for a switch") << words("--no-header=1") << "takes no value";
    QTest::newRow("a value for --utc") << words("--utc=yes") << "takes no value";
}

void TestReaderOptions::refused()
{
    QFETCH(std::vector<std::string>, arguments);
    QFETCH(QString, says);
    std::string error;
    QVERIFY(!parseReaderArguments(arguments, error));
    QVERIFY2(QString::fromStdString(error).contains(says), error.c_str());
}

void TestReaderOptions::utcOnlyWhenAsked_data()
{
    QTest::addColumn<std::vector<std::string>>("arguments");
    QTest::addColumn<bool>("utc");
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
