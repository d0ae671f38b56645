// The help's layout: text wrapped at a width, English at its blanks and Chinese between its
// characters as the usual line-breaking rule has it, and the options' explanations laid beside
// them, or below them on a narrow terminal.

#include "readerhelp.h"

#include <QtTest>

// Checks wrapping, option layout and width calculation against tables of exact results. Qt Test
// runs the slot ending in _data first, then the slot of the same name without that ending once for
// each row, so the two must be renamed together.
class TestReaderHelp : public QObject
{
    Q_OBJECT

private slots:
    void wrapping_data();
    void wrapping();
    void layout_data();
    void layout();
    void columnsOfTheTerminal_data();
    void columnsOfTheTerminal();
};

void TestReaderHelp::wrapping_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QStringList>("lines");
    // "the gain, 1," is exactly 12 columns, and so is "2, 4 or 8; 1": a line may fill the width,
    // and the blank at a break goes to neither line.
    QTest::newRow("English at its blanks")
        << "the gain, 1, 2, 4 or 8; 1 by default" << 12
        << QStringList{"the gain, 1,", "2, 4 or 8; 1", "by default"};
    QTest::newRow("Chinese between its characters")
        << "读取的次数，默认为一次" << 8 << QStringList{"读取的次", "数，默认", "为一次"};
    QTest::newRow("Chinese between its characters, after Latin on the line")
        << "用 UTC 表示时间" << 10 << QStringList{"用 UTC 表", "示时间"};
    // The first three characters would fill the 6 columns, but the comma would then open the next
    // line, so 三 moves down with it.
    QTest::newRow("no closing mark first on a line")
        << "一二三，四" << 6 << QStringList{"一二", "三，四"};
    QTest::newRow("no opening mark last on a line")
        << "一二（三）" << 6 << QStringList{"一二", "（三）"};
    QTest::newRow("a Latin word kept with the Chinese written onto it")
        << "写到说明.txt 中" << 8 << QStringList{"写到", "说明.txt", "中"};
    // 以“Z” comes to 2+2+1+2 = 7 columns, and 结 would make 9. With the quotes counted as one column
    // each, 结 would wrongly fit on the first line.
    QTest::newRow("curly quotes two columns, as a Chinese console shows them")
        << "以“Z”结尾" << 8 << QStringList{"以“Z”", "结尾"};
    QTest::newRow("a word wider than a line, cut after a comma")
        << "channel,passes,min,mean" << 12 << QStringList{"channel,", "passes,min,", "mean"};
    QTest::newRow("a word wider than a line, cut at the width")
        << "abcdefghij" << 4 << QStringList{"abcd", "efgh", "ij"};
    // Each character needs 2 columns where there is 1; if it were not placed anyway, the wrapping
    // could never get past it.
    QTest::newRow("a line too narrow for a character takes it whole")
        << "一二" << 1 << QStringList{"一", "二"};
    QTest::newRow("nothing") << "" << 10 << QStringList{};
}

void TestReaderHelp::wrapping()
{
    QFETCH(QString, text);
    QFETCH(int, columns);
    QFETCH(QStringList, lines);
    QStringList wrapped;
    // A break inside a character's UTF-8 bytes would not convert back to the same text, so it
    // would show here as a difference.
    for (const std::string &line : reader::wrapToColumns(text.toStdString(), size_t(columns)))
        wrapped << QString::fromStdString(line);
    QCOMPARE(wrapped, lines);
}

void TestReaderHelp::layout_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("usage");
    // "  -g, --gain G" takes 14 columns, and two blanks put the explanations at column 16. Of the
    // 24 columns left, the Chinese text uses 23 up to 表, so 示 wraps.
    QTest::newRow("beside the options") << 40
                                        << "Usage: x\n"
                                           "A paragraph that wraps at the width.\n"
                                           "\n"
                                           "  -g, --gain G  the gain, 1, 2, 4 or 8\n"
                                           "      --utc     每次读取的时间用 UTC 表\n"
                                           "                示\n"
                                           "\n"
                                           "The end of it all.\n";
    // Beside the names 14 columns would be left; below them, indented by 8, there are 22, exactly
    // the length of the gain's explanation.
    QTest::newRow("below them, past the long names") << 30
                                                     << "Usage: x\n"
                                                        "A paragraph that wraps at the\n"
                                                        "width.\n"
                                                        "\n"
                                                        "  -g, --gain G\n"
                                                        "        the gain, 1, 2, 4 or 8\n"
                                                        "      --utc\n"
                                                        "        每次读取的时间用 UTC\n"
                                                        "        表示\n"
                                                        "\n"
                                                        "The end of it all.\n";
    // The names stay whole although "  -g, --gain G" is 14 columns wide; only the explanations and
    // paragraphs wrap at 12.
    QTest::newRow("very narrow: below them, at the margin") << 12
                                                            << "Usage: x\n"
                                                               "A paragraph\n"
                                                               "that wraps\n"
                                                               "at the\n"
                                                               "width.\n"
                                                               "\n"
                                                               "  -g, --gain G\n"
                                                               "the gain, 1,\n"
                                                               "2, 4 or 8\n"
                                                               "      --utc\n"
                                                               "每次读取的时\n"
                                                               "间用 UTC 表\n"
                                                               "示\n"
                                                               "\n"
                                                               "The end of\n"
                                                               "it all.\n";
}

void TestReaderHelp::layout()
{
    QFETCH(int, columns);
    QFETCH(QString, usage);
    // A letter of 0 means no short form, and blanks take its place so that the long names line up.
    // A null third field means that the option takes no value.
    const std::vector<reader::HelpEntry> entries{
        {'g', "--gain", "G", "the gain, 1, 2, 4 or 8"},
        {0, "--utc", nullptr, "每次读取的时间用 UTC 表示"}};
    QCOMPARE(QString::fromStdString(reader::helpText("Usage: x\nA paragraph that wraps at the "
                                                     "width.\n\n",
                                                     entries, "\nThe end of it all.\n",
                                                     size_t(columns))),
             usage);
}

void TestReaderHelp::columnsOfTheTerminal_data()
{
    QTest::addColumn<int>("terminal");
    QTest::addColumn<int>("columns");
    QTest::newRow("no terminal") << 0 << 79;
    QTest::newRow("80 columns, less the last") << 80 << 79;
    QTest::newRow("40 columns") << 40 << 39;
    // One less would be 0, a width no text can be laid out in, so the result stops at 1.
    QTest::newRow("one column") << 1 << 1;
}

void TestReaderHelp::columnsOfTheTerminal()
{
    QFETCH(int, terminal);
    QFETCH(int, columns);
    QCOMPARE(reader::helpColumns(terminal), size_t(columns));
}

// Plain functions are tested, so no application object is made. The moc output is included because
// the Q_OBJECT class is declared in a .cpp file.
QTEST_APPLESS_MAIN(TestReaderHelp)
#include "tst_readerhelp.moc"
