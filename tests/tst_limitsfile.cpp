// --check's limits file: the forms a spreadsheet or an editor saves it in, accepted, and every
// mistake refused whole, with the file, the line and the column, in Chinese and then in English.

#include "limitsfile.h"

#include <QtTest>

using reader::parseLimitsFile;

namespace
{

// The checks as "channel@gain expected±tolerance" with "~noise" where the noise is checked, in
// the order parsed, with their lines.
QString described(const reader::LimitsFile &limits)
{
    QStringList checks;
    for (const reader::Check &check : limits.checks) {
        // The gain is printed from its code as a power of two, so code 3 prints as 8. The two
        // millivolt texts go into one arg() call, which fills %3 and %4 together.
        QString text =
            QStringLiteral("%1@%2 %3±%4")
                .arg(check.channel)
                .arg(1 << check.gainCode)
                .arg(QString::fromStdString(reader::millivoltText(check.limits.expected)),
                     QString::fromStdString(reader::millivoltText(check.limits.tolerance)));
        // Whether a noise limit is present decides this, not its value: a limit of 0 would still
        // print as "~0", apart from no limit at all.
        if (check.limits.maxStdev)
            text += QLatin1Char('~') +
                    QString::fromStdString(reader::millivoltText(*check.limits.maxStdev));
        // The line keeps its place in the text so that a check sorted away from its row can still
        // be traced to it.
        checks << text + QStringLiteral(" L%1").arg(check.line);
    }
    return checks.join(QStringLiteral("; "));
}

const QByteArray Header = "channel,gain,expected_mv,tolerance_mv\n";

} // namespace

// Qt Test pairs each test slot with the slot of the same name ending in _data, and runs the test
// once for each row that slot adds. The accepted pair compares the parsed checks, flattened to
// text by described(); the refused pair compares the refusal's two texts. The files are byte
// strings held here, so nothing is read from disk.
class TestLimitsFile : public QObject
{
    Q_OBJECT

private slots:
    void accepted_data();
    void accepted();
    void refused_data();
    void refused();
};

// Each row is a file's bytes and the text described() should give for them. A literal is broken
// after a hex escape when a hex digit follows: "\xBF" joined to "channel" would take the c into
// the escape.
void TestLimitsFile::accepted_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("checks");
    QTest::newRow("plain, one check a row")
        << QByteArray("channel,gain,expected_mv,tolerance_mv\n0,1,0,5\n1,1,1000,2.5\n")
        << "0@1 0±5 L2; 1@1 1000±2.5 L3";
    // Saved as CSV UTF-8 by a spreadsheet: a byte-order mark, CR LF, a cell with commas quoted,
    // every row as wide as the widest, and the empty rows below the table.
    QTest::newRow("as a spreadsheet saves it")
        << QByteArray("\xEF\xBB\xBF"
                      "channel,gain,expected_mv,tolerance_mv,max_stdev_mv,\r\n"
                      "\"0-2,7\",1,0,5,,\r\n"
                      "27,\"1\",1500,50,30,\r\n"
                      ",,,,,\r\n"
                      ",,,,,\r\n")
        << "0@1 0±5 L2; 1@1 0±5 L2; 2@1 0±5 L2; 7@1 0±5 L2; 27@1 1500±50~30 L3";
    QTest::newRow("comments and blank lines, Chinese and another code page in comments")
        << QByteArray("# 模拟板卡的限值\n"
                      "\n"
                      "   \t\n"
                      "channel,gain,expected_mv,tolerance_mv\n"
                      "# \xC4\xA3\xC4\xE2 (GBK)\n"
                      "  # indented\n"
                      "\"# a comment that a spreadsheet quoted, for its comma\",,,\n"
                      "3,2,9997.55859375,0\n")
        << "3@2 9997.55859375±0 L8";
    // Cells are matched to columns by the header's names: 5,,2500,1,2 is tolerance 5, no noise
    // limit, 2500 mV, gain 1, channel 2. An empty max_stdev_mv leaves the noise unchecked for that
    // row alone.
    QTest::newRow("columns in the header's order, the noise limit where given")
        << QByteArray("tolerance_mv,max_stdev_mv,expected_mv,gain,channel\n"
                      "5,,2500,1,2\n"
                      "5,12.5,1000,8,1\n")
        << "2@1 2500±5 L2; 1@8 1000±5~12.5 L3";
    QTest::newRow("measured by gain, then by channel")
        << QByteArray(Header + "5,8,0,1\n3,1,0,1\n1,2,0,1\n0,1,0,1\n")
        << "0@1 0±1 L5; 3@1 0±1 L3; 1@2 0±1 L4; 5@8 0±1 L2";
    // Channel and gain together identify a check, so the same channel at another gain is no
    // duplicate.
    QTest::newRow("a channel at each gain")
        << QByteArray(Header + "1,1,1000,5\n1,2,2000,5\n") << "1@1 1000±5 L2; 1@2 2000±5 L3";
    QTest::newRow("the last line without its line end")
        << QByteArray(Header + "31,4,1,1") << "31@4 1±1 L2";
    // Spaces and tabs are dropped around the header's names as well as around the values, and the
    // CR of a CR LF is no part of the last cell.
    QTest::newRow("blanks around the cells")
        << QByteArray("channel , gain,expected_mv ,\ttolerance_mv\r\n 4 , 1 , 7500 , 5 \r\n")
        << "4@1 7500±5 L2";
    // 2500.000000000 has nine decimals and is still accepted, since the ninth is a zero; a ninth
    // digit that counts is refused, as in the "nine decimals" row below.
    QTest::newRow("decimals: to 8 places, a point without a fraction or a whole part")
        << QByteArray(Header + "0,1,0.00000001,0.9765625\n1,1,1000.,.5\n2,1,2500.000000000,0\n")
        << "0@1 0.00000001±0.9765625 L2; 1@1 1000±0.5 L3; 2@1 2500±0 L4";
    // Each limit is inclusive. The expected level stops at the highest reading, code 4095 of 4096
    // steps over 10000 mV: 4095 × 10000 / 4096 = 9997.55859375. The tolerance and the noise may go
    // up to the full 10000.
    QTest::newRow("the largest of each")
        << QByteArray("channel,gain,expected_mv,tolerance_mv,max_stdev_mv\n"
                      "0-31,8,9997.55859375,10000,10000\n")
        << [] {
               QStringList all;
               // The one cell 0-31 becomes 32 separate checks, all with the line of the row they
               // came from.
               for (int channel = 0; channel < 32; ++channel)
                   all << QStringLiteral("%1@8 9997.55859375±10000~10000 L2").arg(channel);
               return all.join(QStringLiteral("; "));
           }();
}

void TestLimitsFile::accepted()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, checks);
    reader::Refusal refusal;
    const auto limits = parseLimitsFile("limits.csv", bytes.toStdString(), refusal);
    // A failure shows the parser's own reason in both languages, and returns from the test here,
    // so the dereference below is reached only with limits parsed.
    QVERIFY2(limits, (refusal.chinese + '\n' + refusal.english).c_str());
    QCOMPARE(described(*limits), checks);
}

// Each row gives a file and the whole refusal expected in both languages, so a change to a
// message's wording, line or column has to be made here in both texts.
void TestLimitsFile::refused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("chinese");
    QTest::addColumn<QString>("english");
    // A literal passed as the bytes is converted up to its first NUL, so a file that holds NULs
    // has to come as a QByteArray with its length, as the UTF-16 row does with its 6 bytes.
    const auto row = [](const char *name, const QByteArray &bytes, const char *chinese,
                        const char *english) {
        QTest::newRow(name) << bytes << QString::fromUtf8(chinese) << QString::fromUtf8(english);
    };
    // The whole file.
    row("UTF-16, as a spreadsheet's Unicode text",
        QByteArray("\xFF\xFE"
                   "c\0h\0",
                   6),
        "限值文件“限值 1.csv”：文件是 UTF-16 编码的；请把它另存为 UTF-8 编码、逗号分隔的 CSV "
        "文件。",
        "limits file \"限值 1.csv\": the file is in UTF-16; save it as CSV in UTF-8, separated by "
        "commas");
    // Shared by the two rows whose file never reaches a header. The message names no line, as
    // there is none to point to.
    const char *noHeader = "限值文件“限值 1.csv”：没有表头；注释以外的第一行应当写出各列的名字："
                           "channel,gain,expected_mv,tolerance_mv，要检查噪声再加上 max_stdev_mv。";
    const char *noHeaderInEnglish =
        "limits file \"限值 1.csv\": no header; the first line that is not a comment names the "
        "columns: channel,gain,expected_mv,tolerance_mv, and max_stdev_mv to check the noise";
    row("an empty file", "", noHeader, noHeaderInEnglish);
    // A byte-order mark, a comment and a row of empty cells: none of them is taken for the header.
    row("comments alone", "\xEF\xBB\xBF# nothing yet\r\n,,,\r\n", noHeader, noHeaderInEnglish);
    // The line named is the header's, 2 because the comment above it counts; the row of commas
    // below is no check.
    row("no checks", "# for later\nchannel,gain,expected_mv,tolerance_mv\n\n,,,\n",
        "限值文件“限值 1.csv”第 2 行：表头后面没有检查项；每项检查在表头下面写一行。",
        "limits file \"限值 1.csv\", line 2: no checks follow the header; write a row for each "
        "check under it");
    // The header.
    row("semicolons, as a spreadsheet set to another list separator saves it",
        "channel;gain;expected_mv;tolerance_mv\n0;1;0;5\n",
        "限值文件“限值 1.csv”第 1 行：各列是用分号分开的；限值文件用逗号分列，例如 "
        "channel,gain,expected_mv,tolerance_mv。",
        "limits file \"限值 1.csv\", line 1: the columns are separated by semicolons; a limits "
        "file separates them by commas, as in channel,gain,expected_mv,tolerance_mv");
    row("a column of another name", "channel,gain,expected,tolerance_mv\n",
        "限值文件“限值 1.csv”第 1 行第 3 列：没有名为“expected”的列；列名是 channel、gain、"
        "expected_mv、tolerance_mv 和 max_stdev_mv。",
        "limits file \"限值 1.csv\", line 1, column 3: no column is named \"expected\"; the "
        "columns are channel, gain, expected_mv, tolerance_mv and max_stdev_mv");
    // An empty name is refused here because named columns follow it; the spreadsheet row above
    // accepts one at the header's end.
    row("a column without a name between two", "channel,,gain,expected_mv,tolerance_mv\n",
        "限值文件“限值 1.csv”第 1 行第 2 列：没有名为“”的列；列名是 channel、gain、"
        "expected_mv、tolerance_mv 和 max_stdev_mv。",
        "limits file \"限值 1.csv\", line 1, column 2: no column is named \"\"; the columns are "
        "channel, gain, expected_mv, tolerance_mv and max_stdev_mv");
    // The second use is the one reported, at column 4, with the first, column 2, named in the
    // text.
    row("a column twice", "channel,gain,expected_mv,gain,tolerance_mv\n",
        "限值文件“限值 1.csv”第 1 行第 4 列：“gain”列已经是第 2 列；每一列只能写一次。",
        "limits file \"限值 1.csv\", line 1, column 4: the column \"gain\" is column 2 already; "
        "name each column once");
    row("a column missing", "\n\nchannel,gain,expected_mv,max_stdev_mv\n0,1,0,5\n",
        "限值文件“限值 1.csv”第 3 行：表头缺少 tolerance_mv 列；表头必须有 channel、gain、"
        "expected_mv 和 tolerance_mv。",
        "limits file \"限值 1.csv\", line 3: the header has no column tolerance_mv; it needs "
        "channel, gain, expected_mv and tolerance_mv");
    // The characters are judged before the name; otherwise this would be refused as an unknown
    // column.
    row("a header in Chinese", "通道,gain,expected_mv,tolerance_mv\n",
        "限值文件“限值 1.csv”第 1 行第 1 列：“通道”中有非 ASCII 字符；注释以外只能用 ASCII "
        "字符（数字、英文字母和标点），中文请写在以 # 开头的注释行中。",
        "limits file \"限值 1.csv\", line 1, column 1: \"通道\" holds characters outside ASCII; "
        "outside comments the file holds ASCII alone (digits, Latin letters and punctuation): "
        "write Chinese in comment lines, which start with #");
    // The cells of a row.
    row("a full-width comma, as a Chinese keyboard types it", Header + "0，1,1,0,5\n",
        "限值文件“限值 1.csv”第 2 行第 1 列：“0，1”中有非 ASCII 字符；注释以外只能用 ASCII "
        "字符（数字、英文字母和标点），中文请写在以 # 开头的注释行中。",
        "limits file \"限值 1.csv\", line 2, column 1: \"0，1\" holds characters outside ASCII; "
        "outside comments the file holds ASCII alone (digits, Latin letters and punctuation): "
        "write Chinese in comment lines, which start with #");
    // The fifth cell also lies past the header's four columns, but its encoding is reported first.
    // Bytes that are not UTF-8 cannot be quoted as text, so the message lists them in hex.
    row("the system's code page outside a comment", Header + "0,1,0,5,\xB1\xB8\xD7\xA2\n",
        "限值文件“限值 1.csv”第 2 行第 5 列：字节 0xB1 0xB8 0xD7 0xA2 不是 UTF-8 编码的 ASCII "
        "字符；注释以外只能用 ASCII 字符（数字、英文字母和标点），中文请写在以 # 开头的注释行中。",
        "limits file \"限值 1.csv\", line 2, column 5: the bytes 0xB1 0xB8 0xD7 0xA2 are not "
        "ASCII, nor UTF-8; outside comments the file holds ASCII alone (digits, Latin letters and "
        "punctuation): write Chinese in comment lines, which start with #");
    // The open quote takes in the commas up to the line's end, so the column is that of the cell
    // where it opened.
    row("a quote not closed", Header + "0,\"1,0,5\n",
        "限值文件“限值 1.csv”第 2 行第 2 "
        "列：这一格开头的引号在本行没有结束；引号要在同一行内成对。",
        "limits file \"限值 1.csv\", line 2, column 2: the quote that opens this cell is not "
        "closed on its line; close it on the same line");
    row("text after the closing quote", Header + "0,1,\"25\"00,5\r\n",
        "限值文件“限值 1.csv”第 2 行第 3 "
        "列：结束的引号后面还有文字；格中的引号要写成两个（\"\"）。",
        "limits file \"限值 1.csv\", line 2, column 3: text follows the closing quote; write a "
        "quote inside a cell as two (\"\")");
    // The quoting itself is valid and the cell's value is 5", so it is the number that is refused,
    // quoted in the message with its quotes undone.
    row("a quote in a quoted cell, written twice", Header + "0,1,\"5\"\"\",5\n",
        "限值文件“限值 1.csv”第 2 行第 3 列：expected_mv 取 0 或更大的毫伏数，用数字写，小数点用"
        "英文句点，例如 2500 或 999.5，不能是“5\"”。",
        "limits file \"限值 1.csv\", line 2, column 3: expected_mv takes a number of millivolts "
        "from 0 up, in digits with a full stop before any fraction, such as 2500 or 999.5, not "
        "\"5\"\"");
    // The empty fifth cell is let pass and the 3 in the sixth is not: only a value past the header
    // is a mistake.
    row("a value past the header's columns", Header + "0,1,0,5,,3\n",
        "限值文件“限值 1.csv”第 2 行第 6 列：“3”在表头所列的各列之外；表头只有 4 列。",
        "limits file \"限值 1.csv\", line 2, column 6: \"3\" lies past the header's columns; it "
        "names 4");
    row("no channel", Header + ",1,0,5\n",
        "限值文件“限值 1.csv”第 2 行第 1 列：channel 是空的；这里要写一个通道或通道列表，例如 3 "
        "或 0-7,12。",
        "limits file \"限值 1.csv\", line 2, column 1: channel is empty; it wants a channel or a "
        "list of channels, such as 3 or 0-7,12");
    // A quoted empty cell counts as empty, just as an unquoted one does.
    row("no gain", Header + "0,\"\",0,5\n",
        "限值文件“限值 1.csv”第 2 行第 2 列：gain 是空的；这里要写增益 1、2、4 或 8。",
        "limits file \"限值 1.csv\", line 2, column 2: gain is empty; it wants the gain, 1, 2, 4 "
        "or 8");
    row("no expected level", Header + "0,1,,5\n",
        "限值文件“限值 1.csv”第 2 行第 3 列：expected_mv 是空的；这里要写读数应有的毫伏数，例如 "
        "2500。",
        "limits file \"限值 1.csv\", line 2, column 3: expected_mv is empty; it wants the "
        "millivolts the reading should be, such as 2500");
    // A cell the row never reaches is treated as an empty one, and reported at the column where it
    // should stand.
    row("a row cut short", Header + "0,1,0\n",
        "限值文件“限值 1.csv”第 2 行第 4 列：tolerance_mv 是空的；这里要写平均值允许偏离的毫伏数，"
        "例如 5。",
        "limits file \"限值 1.csv\", line 2, column 4: tolerance_mv is empty; it wants the "
        "millivolts the mean may be off by, such as 5");
    // Channels 30 and 31 exist, but the range is refused whole, naming the first channel that does
    // not.
    row("channel 32", Header + "30-32,1,0,5\n",
        "限值文件“限值 1.csv”第 2 行第 1 列：channel：没有通道 32，通道是 0 到 31。",
        "limits file \"限值 1.csv\", line 2, column 1: channel: there is no channel 32; the "
        "channels are 0 to 31");
    row("not a channel list", Header + "ch3,1,0,5\n",
        "限值文件“限值 1.csv”第 2 行第 1 列：channel 取通道和通道范围的列表，例如 0-7,12,31，"
        "不能是“ch3”。",
        "limits file \"限值 1.csv\", line 2, column 1: channel takes a list of channels and "
        "ranges such as 0-7,12,31, not \"ch3\"");
    row("a range backwards", Header + "7-3,1,0,5\n",
        "限值文件“限值 1.csv”第 2 行第 1 列：channel：范围“7-3”是倒着写的，应写成“3-7”。",
        "limits file \"限值 1.csv\", line 2, column 1: channel: the range \"7-3\" runs "
        "backwards; write \"3-7\"");
    row("a channel twice in one cell", Header + "\"0-7,7\",1,0,5\n",
        "限值文件“限值 1.csv”第 2 行第 1 列：channel：通道 7 列了两次。",
        "limits file \"限值 1.csv\", line 2, column 1: channel names channel 7 twice");
    row("a gain of 3", Header + "0,3,0,5\n",
        "限值文件“限值 1.csv”第 2 行第 2 列：gain 只取 1、2、4 或 8，不能是“3”。",
        "limits file \"限值 1.csv\", line 2, column 2: gain takes 1, 2, 4 or 8, not \"3\"");
    row("a gain code for a gain", "gain,channel,expected_mv,tolerance_mv\nx8,0,0,5\n",
        "限值文件“限值 1.csv”第 2 行第 1 列：gain 只取 1、2、4 或 8，不能是“x8”。",
        "limits file \"限值 1.csv\", line 2, column 1: gain takes 1, 2, 4 or 8, not \"x8\"");
    // The quotes keep the comma inside one cell, so this is refused as a number and not as a row
    // with a column too many.
    row("a decimal comma", Header + "0,1,\"2500,5\",5\n",
        "限值文件“限值 1.csv”第 2 行第 3 列：expected_mv 取 0 或更大的毫伏数，用数字写，小数点用"
        "英文句点，例如 2500 或 999.5，不能是“2500,5”。",
        "limits file \"限值 1.csv\", line 2, column 3: expected_mv takes a number of millivolts "
        "from 0 up, in digits with a full stop before any fraction, such as 2500 or 999.5, not "
        "\"2500,5\"");
    row("a negative tolerance", Header + "0,1,0,-5\n",
        "限值文件“限值 1.csv”第 2 行第 4 列：tolerance_mv 取 0 或更大的毫伏数，用数字写，小数点用"
        "英文句点，例如 5 或 2.5，不能是“-5”。",
        "limits file \"限值 1.csv\", line 2, column 4: tolerance_mv takes a number of millivolts "
        "from "
        "0 up, in digits with a full stop before any fraction, such as 5 or 2.5, not \"-5\"");
    // An exponent is refused even though 1E+03 would be a level in range: digits and a point are
    // the only form taken.
    row("an exponent", Header + "0,1,1E+03,5\n",
        "限值文件“限值 1.csv”第 2 行第 3 列：expected_mv 取 0 或更大的毫伏数，用数字写，小数点用"
        "英文句点，例如 2500 或 999.5，不能是“1E+03”。",
        "limits file \"限值 1.csv\", line 2, column 3: expected_mv takes a number of millivolts "
        "from 0 up, in digits with a full stop before any fraction, such as 2500 or 999.5, not "
        "\"1E+03\"");
    row("a unit", Header + "0,1,0,5mV\n",
        "限值文件“限值 1.csv”第 2 行第 4 列：tolerance_mv 取 0 或更大的毫伏数，用数字写，小数点用"
        "英文句点，例如 5 或 2.5，不能是“5mV”。",
        "limits file \"限值 1.csv\", line 2, column 4: tolerance_mv takes a number of millivolts "
        "from 0 up, in digits with a full stop before any fraction, such as 5 or 2.5, not "
        "\"5mV\"");
    row("nine decimals", Header + "0,1,1000.123456789,5\n",
        "限值文件“限值 1.csv”第 2 行第 3 列：expected_mv 的小数最多 8 位，和读数一样，不能是"
        "“1000.123456789”。",
        "limits file \"限值 1.csv\", line 2, column 3: expected_mv takes at most 8 digits after "
        "the point, as the readings have, not \"1000.123456789\"");
    // One more than the highest reading in the eighth decimal, so the comparison has to be exact
    // to that place.
    row("an expected level past the highest reading", Header + "5,1,9997.55859376,5\n",
        "限值文件“限值 1.csv”第 2 行第 3 列：expected_mv 最大是 9997.55859375（读数的最大值），"
        "不能是“9997.55859376”。",
        "limits file \"限值 1.csv\", line 2, column 3: expected_mv takes at most 9997.55859375, "
        "the highest reading, not \"9997.55859376\"");
    // Within what a tolerance may be, yet refused as a level, because no reading reaches it.
    row("10 V expected", Header + "5,1,10000,5\n",
        "限值文件“限值 1.csv”第 2 行第 3 列：expected_mv 最大是 9997.55859375（读数的最大值），"
        "不能是“10000”。",
        "limits file \"限值 1.csv\", line 2, column 3: expected_mv takes at most 9997.55859375, "
        "the highest reading, not \"10000\"");
    row("a tolerance past the span", Header + "5,1,0,10000.00000001\n",
        "限值文件“限值 1.csv”第 2 行第 4 列：tolerance_mv 最大是 10000（板卡的整个量程），不能是"
        "“10000.00000001”。",
        "limits file \"限值 1.csv\", line 2, column 4: tolerance_mv takes at most 10000, the "
        "board's whole span, not \"10000.00000001\"");
    // Only an empty cell means no noise limit; any other text has to be a number.
    row("a noise limit that is no number",
        "channel,gain,expected_mv,tolerance_mv,max_stdev_mv\n0,1,0,5,n/a\n",
        "限值文件“限值 1.csv”第 2 行第 5 列：max_stdev_mv 取 0 或更大的毫伏数，用数字写，小数点用"
        "英文句点，例如 5 或 2.5，不能是“n/a”。",
        "limits file \"限值 1.csv\", line 2, column 5: max_stdev_mv takes a number of millivolts "
        "from 0 up, in digits with a full stop before any fraction, such as 5 or 2.5, not "
        "\"n/a\"");
    // Twenty digits, more than an unsigned 64-bit integer holds, have to be refused as too large
    // and not wrap round to a value in range.
    row("a noise limit too large",
        "channel,gain,expected_mv,tolerance_mv,max_stdev_mv\n0,1,0,5,99999999999999999999\n",
        "限值文件“限值 1.csv”第 2 行第 5 列：max_stdev_mv 最大是 10000（板卡的整个量程），不能是"
        "“99999999999999999999”。",
        "limits file \"限值 1.csv\", line 2, column 5: max_stdev_mv takes at most 10000, the "
        "board's whole span, not \"99999999999999999999\"");
    row("a channel checked twice at one gain",
        Header + "0-3,1,0,5\n3,2,0,5\n# the fixture\n2-4,1,0,5\n",
        "限值文件“限值 1.csv”第 5 行第 1 列：通道 2 在增益 1 下已经在第 2 行检查过；每个通道在每个"
        "增益下只能检查一次。",
        "limits file \"限值 1.csv\", line 5, column 1: channel 2 at gain 1 is checked on line 2 "
        "already; check each channel once at each gain");
    // All four cells are wrong; the one reported is the first from the left as the file orders its
    // columns, not the channel.
    row("the first mistake of a row, in the file's order",
        "tolerance_mv,expected_mv,gain,channel\nx,y,3,99\n",
        "限值文件“限值 1.csv”第 2 行第 1 列：tolerance_mv 取 0 或更大的毫伏数，用数字写，小数点用"
        "英文句点，例如 5 或 2.5，不能是“x”。",
        "limits file \"限值 1.csv\", line 2, column 1: tolerance_mv takes a number of millivolts "
        "from 0 up, in digits with a full stop before any fraction, such as 5 or 2.5, not \"x\"");
}

void TestLimitsFile::refused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, chinese);
    QFETCH(QString, english);
    reader::Refusal refusal;
    // The name has Chinese, a space and a full stop in it, and each expected text quotes it
    // unchanged.
    QVERIFY(!parseLimitsFile("限值 1.csv", bytes.toStdString(), refusal));
    // A failed comparison ends the test for that row, so a difference in the English shows only
    // once the Chinese matches.
    QCOMPARE(QString::fromStdString(refusal.chinese), chinese);
    QCOMPARE(QString::fromStdString(refusal.english), english);
}

// A main() without an application object is enough, as the tests only pass bytes to the parser and
// compare text.
QTEST_APPLESS_MAIN(TestLimitsFile)
#include "tst_limitsfile.moc"
