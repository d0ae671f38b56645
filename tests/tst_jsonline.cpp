// The JSON Lines: a pass as one object of its time and its channels' readouts, the figures as the
// CSV line's digits, and --summary's rows as one object a channel, null where a figure has no
// readings; each line parsed back as JSON.

#include "csvline.h"
#include "jsonline.h"
#include "summary.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using acquisition::ChannelSamples;

namespace
{

reader::ChannelSet channelSet(const QList<int> &channels)
{
    reader::ChannelSet set;
    for (const int channel : channels)
        set.set(size_t(channel));
    return set;
}

ChannelSamples samplesOf(const QList<int> &codes)
{
    ChannelSamples samples{};
    for (int channel = 0; channel < codes.size(); ++channel)
        samples[size_t(channel)] = codes[channel];
    return samples;
}

// One line, ended by its newline alone, as a JSON object.
QJsonObject parsed(const std::string &line)
{
    [&] {
        QVERIFY2(!line.empty() && line.back() == '\n' && line.find('\n') == line.size() - 1,
                 line.c_str());
    }();
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
    [&] { QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString())); }();
    return document.object();
}

} // namespace

class TestJsonLine : public QObject
{
    Q_OBJECT

private slots:
    void aPass_data();
    void aPass();
    void theSameFiguresAsTheCsvLine();
    void aSummaryAsAnObjectAChannel();
};

void TestJsonLine::aPass_data()
{
    QTest::addColumn<QList<int>>("channels");
    QTest::addColumn<QString>("line");
    QTest::newRow("the first channels")
        << QList<int>{0, 1, 2}
        << R"({"time": "T", "ch00": 0, "ch01": 1000.9765625, "ch02": 9997.55859375})";
    // In channel order, the low 12 bits of a raw code alone, as the CSV has them.
    QTest::newRow("others, a raw code with high bits")
        << QList<int>{4, 3} << R"({"time": "T", "ch03": 5000, "ch04": 9997.55859375})";
    QTest::newRow("past the readings given") << QList<int>{31} << R"({"time": "T", "ch31": 0})";
}

void TestJsonLine::aPass()
{
    QFETCH(QList<int>, channels);
    QFETCH(QString, line);
    const std::string time = "T";
    QCOMPARE(QString::fromStdString(
                 reader::jsonLine(time, samplesOf({0, 410, 4095, 2048, -1}), channelSet(channels))),
             line + '\n');
}

void TestJsonLine::theSameFiguresAsTheCsvLine()
{
    // Every channel, each a different code: the keys in order, each figure the CSV's digits.
    QList<int> codes;
    for (int channel = 0; channel < 32; ++channel)
        codes << channel * 131 + 7;
    const reader::ChannelSet all = reader::ChannelSet().set();
    const std::string time = "2026-12-25T14:03:01.123+08:00";
    const std::string line = reader::jsonLine(time, samplesOf(codes), all);
    const QJsonObject object = parsed(line);
    const QStringList csv =
        QString::fromStdString(reader::csvLine(time, samplesOf(codes), all)).trimmed().split(',');
    const std::vector<std::string> keys = reader::lineColumns(all);
    QCOMPARE(int(keys.size()), 33);
    QCOMPARE(object.size(), 33);
    QCOMPARE(object.value("time").toString(), csv[0]);
    for (int channel = 0; channel < 32; ++channel) {
        const QString key = QString::asprintf("ch%02d", channel);
        QCOMPARE(QString::fromStdString(keys[size_t(channel) + 1]), key);
        QCOMPARE(object.value(key).toDouble(), csv[channel + 1].toDouble());
        // The figure's text in the line is the CSV's, byte for byte.
        QVERIFY2(line.find("\"" + key.toStdString() + "\": " + csv[channel + 1].toStdString() +
                           (channel == 31 ? "}" : ",")) != std::string::npos,
                 line.c_str());
    }
}

void TestJsonLine::aSummaryAsAnObjectAChannel()
{
    reader::Summary summary(channelSet({5, 2}));
    QCOMPARE(
        QString::fromStdString(summary.jsonLines()),
        QStringLiteral(
            R"({"channel": 2, "passes": 0, "min": null, "mean": null, "max": null, "stdev": null})"
            "\n"
            R"({"channel": 5, "passes": 0, "min": null, "mean": null, "max": null, "stdev": null})"
            "\n"));
    summary.add(samplesOf({0, 0, 100, 0, 0, 4095}));
    QCOMPARE(
        QString::fromStdString(summary.jsonLines()),
        QStringLiteral(
            R"({"channel": 2, "passes": 1, "min": 244.140625, "mean": 244.140625, "max": 244.140625, "stdev": null})"
            "\n"
            R"({"channel": 5, "passes": 1, "min": 9997.55859375, "mean": 9997.55859375, "max": 9997.55859375, "stdev": null})"
            "\n"));
    summary.add(samplesOf({0, 0, 101, 0, 0, 4095}));
    // The table's figures, the same digits.
    const QStringList rows = QString::fromStdString(summary.table(false)).split('\n');
    const QStringList objects = QString::fromStdString(summary.jsonLines()).split('\n');
    QCOMPARE(objects.size(), 3);
    for (int row = 0; row < 2; ++row) {
        const QJsonObject object = parsed(objects[row].toStdString() + '\n');
        const QStringList figures = rows[row].split(',');
        int column = 0;
        for (const std::string &key : reader::summaryColumns())
            QCOMPARE(object.value(QString::fromStdString(key)).toDouble(),
                     figures[column++].toDouble());
    }
    QVERIFY2(objects[0].contains(R"("stdev": 1.72633491500622})"), qPrintable(objects[0]));
}

QTEST_APPLESS_MAIN(TestJsonLine)
#include "tst_jsonline.moc"
