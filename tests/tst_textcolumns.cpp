// Text as a terminal lays it out: a Chinese character or a full-width mark takes two columns, any
// other character one, and text cut to a width keeps whole characters only.

#include "textcolumns.h"

#include <QtTest>

class TestTextColumns : public QObject
{
    Q_OBJECT

private slots:
    void columns_data();
    void columns();
    void cut_data();
    void cut();
};

void TestTextColumns::columns_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("columns");
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("ASCII") << "torva5820-read: 12" << 18;
    QTest::newRow("Chinese") << "已读 12 次" << 10;
    QTest::newRow("full-width marks") << "“文件”，" << 8;
    QTest::newRow("Latin-1 letter") << "µs" << 2;
}

void TestTextColumns::columns()
{
    QFETCH(QString, text);
    QFETCH(int, columns);
    QCOMPARE(reader::textColumns(text.toStdString()), size_t(columns));
}

void TestTextColumns::cut_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("cut");
    QTest::newRow("fits") << "已读 12 次" << 10 << "已读 12 次";
    QTest::newRow("ASCII cut") << "torva5820-read" << 5 << "torva";
    QTest::newRow("half a Chinese character left") << "已读 12 次" << 3 << "已";
    QTest::newRow("a whole Chinese character") << "已读 12 次" << 4 << "已读";
    QTest::newRow("no columns") << "已读" << 0 << "";
}

void TestTextColumns::cut()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, cut);
    QCOMPARE(QString::fromStdString(reader::cutToColumns(text.toStdString(), size_t(width))), cut);
}

QTEST_APPLESS_MAIN(TestTextColumns)
#include "tst_textcolumns.moc"
