/*
 * Checks the text made from raw samples and from millivolt values: exact decimals, no exponent,
 * and a decimal separator that follows the default locale. Raw samples are tried from a table of
 * picked codes and then over the whole 16-bit range against separate integer arithmetic. The
 * default locale is state shared by all the tests; init() puts it back to C before each test and
 * each data row, so those that change it need not restore it.
 */
#include "sampleconversion.h"

#include <QLocale>
#include <QtTest>

#include <cstdint>

class TestFormatReadout : public QObject
{
    Q_OBJECT

private slots:
    // Tables are written with a full stop.
    void init() { QLocale::setDefault(QLocale::c()); }

    void knownCodes_data();
    void knownCodes();
    void everyRawCodeGivesItsExactValue();
    void figuresFromReadings_data();
    void figuresFromReadings();
    void decimalSeparatorFollowsLocale_data();
    void decimalSeparatorFollowsLocale();
    void decimalSeparatorFollowsEnvironment();
};

void TestFormatReadout::figuresFromReadings_data()
{
    QTest::addColumn<double>("millivolts");
    QTest::addColumn<QString>("text");
    QTest::newRow("a reading") << 9997.55859375 << "9997.55859375";
    QTest::newRow("a mean, to 15 digits") << 5000.0 / 3 << "1666.66666666667";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("just over 0.0001, as printf writes it") << 0.000123 << "0.000123";
    // Where %g would turn to an exponent, still plain decimal, to the same 15 digits.
    QTest::newRow("below 0.0001") << 0.0000123456789012345 << "0.0000123456789012345";
    QTest::newRow("below 0.0001, trailing zeros dropped") << 0.00005 << "0.00005";
    // The 1 stands in the 300th decimal place, so 299 zeros come between the point and it.
    QTest::newRow("far below") << 1e-300
                               << QLatin1String("0.") + QString(299, QLatin1Char('0')) +
                                      QLatin1Char('1');
}

void TestFormatReadout::figuresFromReadings()
{
    QFETCH(double, millivolts);
    QFETCH(QString, text);
    QCOMPARE(FormatMillivolts(millivolts), text);
}

void TestFormatReadout::knownCodes_data()
{
    QTest::addColumn<double>("sample");
    QTest::addColumn<QString>("readout");

    QTest::newRow("zero") << 0.0 << "0";
    // A code is worth 10000 / 4096 = 625 / 256 millivolts, which ends after eight decimals.
    QTest::newRow("one code") << 1.0 << "2.44140625";
    QTest::newRow("two codes") << 2.0 << "4.8828125";
    QTest::newRow("three codes") << 3.0 << "7.32421875";
    QTest::newRow("0x00FF") << 255.0 << "622.55859375";
    QTest::newRow("0x0100 is whole") << 256.0 << "625";
    QTest::newRow("0x019A") << 410.0 << "1000.9765625";
    QTest::newRow("mid-scale") << 2048.0 << "5000";
    QTest::newRow("full scale is one code short of 10 V") << 4095.0 << "9997.55859375";
    // In two's complement -1 has all its bits set, so its low 12 bits are 4095, the full-scale
    // code.
    QTest::newRow("negative code keeps low 12 bits") << -1.0 << "9997.55859375";
    QTest::newRow("bit 12 is discarded") << 4096.0 << "0";
    QTest::newRow("largest 16-bit code") << 32767.0 << "9997.55859375";
    QTest::newRow("smallest 16-bit code") << -32768.0 << "0";
    // The cast makes the sample negative, as a 16-bit reading would be. Its low 12 bits are 0x7FF
    // = 2047, and 2047 * 625 / 256 = 4997.55859375.
    QTest::newRow("channel bits above the code") << double(std::int16_t(0xB7FF)) << "4997.55859375";
}

void TestFormatReadout::knownCodes()
{
    QFETCH(double, sample);
    QFETCH(QString, readout);
    QCOMPARE(FormatReadout(sample), readout);
}

// Against integer arithmetic: code * 625 / 256 written out in full, trailing zeros dropped.
static QString exactMillivolts(int masked)
{
    // At most 4095 * 625 = 2559375, well within an int.
    const int numerator = masked * 625;
    QString text = QString::number(numerator / 256);
    int remainder = numerator % 256;
    if (remainder == 0)
        return text;
    text += QLatin1Char('.');
    // Long division, one decimal a turn: code 1 leaves 625 % 256 = 113, then 1130 / 256 gives 4
    // and leaves 106, and so on to 2.44140625. As 256 is 2 to the 8th, the remainder reaches zero
    // within eight turns.
    while (remainder != 0) {
        remainder *= 10;
        text += QChar(QLatin1Char('0' + remainder / 256));
        remainder %= 256;
    }
    return text;
}

void TestFormatReadout::everyRawCodeGivesItsExactValue()
{
    // The counter is an int because a 16-bit one could never pass 32767 to end the loop.
    for (int raw = -32768; raw <= 32767; ++raw) {
        const QString text = FormatReadout(raw);
        const QString expected = exactMillivolts(raw & 0xFFF);
        if (text != expected)
            QFAIL(qPrintable(
                QStringLiteral("raw %1: got %2, expected %3").arg(raw).arg(text, expected)));
        // Four whole digits, the separator and eight decimals make 13.
        QVERIFY(text.size() <= 13);
        QVERIFY(!text.contains(QLatin1Char('-')) && !text.contains(QLatin1Char('e')));
        // The smallest value above zero is 2.44140625, so no text may begin with "0.".
        QVERIFY(!text.endsWith(QLatin1Char('.')) && !text.startsWith(QLatin1String("0.")));
    }
}

void TestFormatReadout::decimalSeparatorFollowsLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("readout");
    QTest::newRow("C") << QLocale::c() << "2.44140625";
    QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates) << "2.44140625";
    QTest::newRow("zh_CN") << QLocale(QLocale::Chinese, QLocale::China) << "2.44140625";
    QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany) << "2,44140625";
}

void TestFormatReadout::decimalSeparatorFollowsLocale()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, readout);
    // Must come before the formatting call, which is expected to pick up the default locale.
    QLocale::setDefault(locale);
    QCOMPARE(FormatReadout(1), readout);
    // No digit grouping, whatever the locale.
    QCOMPARE(FormatReadout(4095).left(4), QStringLiteral("9997"));
}

// Run by the suite once more under LC_ALL, LC_NUMERIC or LANG, naming the separator to expect.
void TestFormatReadout::decimalSeparatorFollowsEnvironment()
{
    // Without the variable there is nothing to compare with, so an ordinary run skips this test.
    const QByteArray expected = qgetenv("TORVA_EXPECTED_DECIMAL_SEPARATOR");
    if (expected.isEmpty())
        QSKIP("run without a locale to check");
    // Replaces the C locale set by init() with the one the environment selects.
    QLocale::setDefault(QLocale::system());
    QCOMPARE(FormatReadout(410),
             QStringLiteral("1000") + QString::fromUtf8(expected) + QStringLiteral("9765625"));
}

// Formatting needs no window system, so a plain core application is enough.
QTEST_GUILESS_MAIN(TestFormatReadout)
#include "tst_formatreadout.moc"
