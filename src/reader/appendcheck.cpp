/*
 * Decides whether this run's lines can follow what a file already holds, and words the refusal
 * when they cannot. firstLineOf derives the expected columns from the options, appendMismatch
 * compares them with the file's first and last bytes, and appendRefusal turns a mismatch into a
 * message in two languages. They share FirstLine, whose json flag selects how the columns are
 * compared and printed. Nothing here opens a file: the bytes are passed in.
 */
#include "appendcheck.h"

#include "csvline.h"
#include "summary.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>

namespace reader
{

std::string FirstLine::text() const
{
    std::string text;
    for (const std::string &column : columns)
        text += (text.empty() ? "" : json ? ", " : ",") + column;
    return text;
}

FirstLine firstLineOf(const ReaderOptions &options)
{
    const bool json = options.format == OutputFormat::JsonLines;
    // The summary's columns do not depend on options.channels, so this case is settled before the
    // channels are looked at.
    if (options.summary)
        return {json, summaryColumns()};
    return {json, lineColumns(options.channels)};
}

std::optional<AppendMismatch> appendMismatch(const std::string &start, const std::string &end,
                                             const FirstLine &first, bool header,
                                             const std::string &lineEnd)
{
    if (start.empty())
        return std::nullopt;
    // With no newline in `start`, find gives npos and substr takes all of it as the line.
    const size_t newline = start.find('\n');
    std::string line = start.substr(0, newline);
    // A line of Windows' text ends in CR LF: the CR is not the header's.
    if (lineEnd != "\n" && !line.empty() && line.back() == '\r')
        line.pop_back();
    bool fits = false;
    if (first.json) {
        QJsonParseError error{};
        const QJsonDocument object =
            QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
        if (error.error == QJsonParseError::NoError && object.isObject()) {
            QStringList wanted;
            for (const std::string &key : first.columns)
                wanted << QString::fromStdString(key);
            QStringList keys = object.object().keys();
            // Sorting both lists makes the order of keys irrelevant: {"ch00":1,"time":"x"} fits
            // the columns time, ch00. An extra or absent key still makes the lists differ.
            wanted.sort();
            keys.sort();
            fits = keys == wanted;
        }
    } else {
        // With the header off, a line of data fits by its column count: "5,1.2,3.4" has two
        // commas, so it fits three columns. A line with a quote does not, since a comma inside
        // quotes would be counted as a separator.
        fits = line == first.text() ||
               (!header &&
                size_t(std::count(line.begin(), line.end(), ',')) + 1 == first.columns.size() &&
                line.find('"') == std::string::npos);
    }
    if (!fits)
        return AppendMismatch::FirstLine;
    // A file whose last line ends otherwise, or that is one line with no end, cannot take lines.
    if (end.size() < lineEnd.size() ||
        end.compare(end.size() - lineEnd.size(), lineEnd.size(), lineEnd) != 0)
        return AppendMismatch::LastLine;
    return std::nullopt;
}

std::string appendRefusal(const std::string &path, AppendMismatch mismatch, const FirstLine &first,
                          bool header, const std::string &lineEnd)
{
    const std::string ending = lineEnd == "\r\n" ? "CR LF" : "LF";
    std::string chinese = "无法接着写文件“" + path + "”：",
                english = "cannot append to the file \"" + path + "\": ";
    std::string chineseAdvice, englishAdvice;
    // A cut last line can be mended in the file itself, while a first line that does not fit calls
    // for other options, so each case has its own advice.
    if (mismatch == AppendMismatch::LastLine) {
        chinese += "它的最后一行不完整（没有以换行符 " + ending + " 结束）";
        english += "it does not end in a whole line (its last line does not end in " + ending + ")";
        chineseAdvice = "在文件末尾补上换行";
        englishAdvice = "end its last line with a line break";
    } else {
        const std::string names = first.text();
        if (first.json) {
            chinese += "它的第一行不是带有这次运行的键（" + names + "）的 JSON 对象";
            english += "its first line is not a JSON object with this run's keys (" + names + ")";
        } else if (header) {
            chinese += "它的第一行不是这次运行要写的列名行“" + names + "”";
            english += "its first line is not the header this run writes, \"" + names + "\"";
        } else {
            chinese += "它的第一行既不是这次运行的列名行“" + names + "”，也不是有同样 " +
                       std::to_string(first.columns.size()) + " 列的一行";
            english += "its first line is neither this run's header, \"" + names +
                       "\", nor a line of its " + std::to_string(first.columns.size()) + " columns";
        }
        chineseAdvice = "用写这个文件时的 --channels、--format 和 --summary 再运行";
        englishAdvice = "run with the --channels, --format and --summary that the file was "
                        "written with";
    }
    // Both texts reach this point without closing punctuation, so that the clause about the board
    // can follow either reason.
    return chinese + "，所以没有打开板卡，文件保持原样。解决办法：" + chineseAdvice +
           "，或者用 --output 给出别的文件。\n" + english +
           ", so the board was not opened and the file was left as it was. What to do: " +
           englishAdvice + ", or give --output another file.";
}

} // namespace reader
