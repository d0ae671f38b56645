// The panel's title as the user reads it: the drawing's caption alone on a maker's driver, with
// "（模拟板卡）" in full-width parentheses after it on the simulated board.

#include "form1title.h"

#include <QtTest>

class TestForm1Title : public QObject
{
    Q_OBJECT

private slots:
    void titleSaysWhenTheBoardIsSimulated_data();
    void titleSaysWhenTheBoardIsSimulated();
};

void TestForm1Title::titleSaysWhenTheBoardIsSimulated_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("simulated");
    QTest::addColumn<QString>("title");
    const QString drawing = QStringLiteral("TORVA-5820光隔数据采集板测试软件");
    QTest::newRow("a maker's driver: the drawing's caption")
        << drawing << false << QStringLiteral("TORVA-5820光隔数据采集板测试软件");
    QTest::newRow("the simulated board: said after the caption")
        << drawing << true << QStringLiteral("TORVA-5820光隔数据采集板测试软件（模拟板卡）");
    QTest::newRow("another caption is followed as it is")
        << QStringLiteral("Form1") << true << QStringLiteral("Form1（模拟板卡）");
}

void TestForm1Title::titleSaysWhenTheBoardIsSimulated()
{
    QFETCH(QString, caption);
    QFETCH(bool, simulated);
    QFETCH(QString, title);
    QCOMPARE(ui::form1Title(caption, simulated), title);
}

QTEST_APPLESS_MAIN(TestForm1Title)
#include "tst_form1title.moc"
