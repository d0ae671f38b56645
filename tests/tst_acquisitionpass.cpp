/*
 * Checks acquisition::RunAcquisitionPass with lambdas in place of the board and the readout boxes.
 * Each test hands it a reader that returns raw codes, a sample array and a display callback, then
 * compares what was stored and shown. No window is involved, so the tests run without a GUI
 * application.
 */
#include "acquisitionpass.h"

#include <QStringList>
#include <QVector>
#include <QtTest>

using acquisition::ChannelCount;
using acquisition::ChannelSamples;

class TestAcquisitionPass : public QObject
{
    Q_OBJECT

private slots:
    void readsAndShowsEachChannelBeforeTheNext();
    void storesTheSignedRawCode();
    void overwritesEveryEntryAndBox();
};

void TestAcquisitionPass::readsAndShowsEachChannelBeforeTheNext()
{
    QStringList events;
    ChannelSamples samples{};
    acquisition::RunAcquisitionPass(
        [&](int channel) {
            events << QStringLiteral("read %1").arg(channel);
            return std::int16_t(channel);
        },
        samples,
        [&](int channel, const QString &text) {
            events << QStringLiteral("show %1 %2").arg(channel).arg(text);
        });

    QCOMPARE(events.size(), 2 * ChannelCount);
    // Event 2n must be the read of channel n and event 2n + 1 its display, which rules out reading
    // ahead.
    for (int channel = 0; channel < ChannelCount; ++channel) {
        QCOMPARE(events[2 * channel], QStringLiteral("read %1").arg(channel));
        QVERIFY2(events[2 * channel + 1].startsWith(QStringLiteral("show %1 ").arg(channel)),
                 qPrintable(events[2 * channel + 1]));
    }
    // One step of 4096 over a range of 10000: 10000 / 4096 = 2.44140625.
    QCOMPARE(events[2 * 1 + 1], QStringLiteral("show 1 2.44140625"));
}

void TestAcquisitionPass::storesTheSignedRawCode()
{
    ChannelSamples samples{};
    QVector<QString> texts(ChannelCount);
    // Repeated every four channels, so channel 31 gets the last code (31 % 4 = 3).
    const std::int16_t codes[] = {-1, 4096, -32768, 32767};
    acquisition::RunAcquisitionPass(
        [&](int channel) { return codes[channel % 4]; }, samples,
        [&](int channel, const QString &text) { texts[channel] = text; });

    QCOMPARE(samples[0], -1.0);
    // The text depends on the low 12 bits alone: -1 has 4095 there, and 4095 * 10000 / 4096 =
    // 9997.55859375, while 4096 and -32768 have 0.
    QCOMPARE(texts[0], QStringLiteral("9997.55859375"));
    QCOMPARE(samples[1], 4096.0);
    QCOMPARE(texts[1], QStringLiteral("0"));
    QCOMPARE(samples[2], -32768.0);
    QCOMPARE(texts[2], QStringLiteral("0"));
    QCOMPARE(samples[31], 32767.0);
    QCOMPARE(texts[31], QStringLiteral("9997.55859375"));
}

void TestAcquisitionPass::overwritesEveryEntryAndBox()
{
    ChannelSamples samples;
    // Neither 1234 nor the typed text can result from code 2048, so a skipped channel would show.
    samples.fill(1234);
    QVector<QString> texts(ChannelCount, QStringLiteral("typed by hand"));
    acquisition::RunAcquisitionPass(
        [](int) { return std::int16_t(2048); }, samples,
        [&](int channel, const QString &text) { texts[channel] = text; });

    for (int channel = 0; channel < ChannelCount; ++channel) {
        QCOMPARE(samples[channel], 2048.0);
        QCOMPARE(texts[channel], QStringLiteral("5000"));
    }
}

QTEST_GUILESS_MAIN(TestAcquisitionPass)
#include "tst_acquisitionpass.moc"
