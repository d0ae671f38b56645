/*
 * Turns a limits file, comma-separated text under a header, into a list of checks, one for each
 * channel and gain, or into the first refusal met. parseLimitsFile walks the lines and splitCells
 * cuts each into cells; readHeader maps the column names to cell positions, and readRow reads the
 * later rows through that map, so the header has to come first. One Place is shared along the way:
 * its line and column are set before a step refuses, and `at` puts them in front of the message.
 * The finished list is sorted by gain code, then channel.
 */
#include "limitsfile.h"

#include "acquisitionpass.h"
#include "channellist.h"
#include "gains.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <utility>

namespace reader
{

namespace
{

// ColumnNames and Wanted are indexed by these values, so all three change together.
// RequiredColumns counts the entries before MaxStdev, so a new required column goes before it and
// an optional one after.
enum Column { Channel, Gain, Expected, Tolerance, MaxStdev, ColumnCount };
constexpr std::array<const char *, ColumnCount> ColumnNames = {"channel", "gain", "expected_mv",
                                                               "tolerance_mv", "max_stdev_mv"};
constexpr int RequiredColumns = MaxStdev; // all but max_stdev_mv

// What a cell of each column holds, for a cell left empty: in Chinese, then in English.
constexpr std::array<std::pair<const char *, const char *>, ColumnCount> Wanted = {{
    {"一个通道或通道列表，例如 3 或 0-7,12",
     "a channel or a list of channels, such as 3 or 0-7,12"},
    {"增益 1、2、4 或 8", "the gain, 1, 2, 4 or 8"},
    {"读数应有的毫伏数，例如 2500", "the millivolts the reading should be, such as 2500"},
    {"平均值允许偏离的毫伏数，例如 5", "the millivolts the mean may be off by, such as 5"},
    {"标准差允许的最大毫伏数，例如 5",
     "the millivolts the standard deviation may reach, such as 5"},
}};

// The largest tolerance and noise limit: the board's whole span.
constexpr long long LargestLimit = 10000 * UnitsPerMillivolt;

// Where in the file a refusal points: the whole file, a line, or a cell of a line.
struct Place {
    // A reference, so the name given to parseLimitsFile has to outlive the Place.
    const std::string &file;
    // Line and column count from 1; 0 leaves that part out of the message.
    int line = 0;
    int column = 0;
};

Refusal at(const Place &place, const Refusal &what)
{
    std::string chinese = "限值文件" + quotedChinese(place.file);
    std::string english = "limits file " + quoted(place.file);
    if (place.line > 0) {
        chinese += "第 " + std::to_string(place.line) + " 行";
        english += ", line " + std::to_string(place.line);
    }
    if (place.column > 0) {
        chinese += "第 " + std::to_string(place.column) + " 列";
        english += ", column " + std::to_string(place.column);
    }
    return {chinese + "：" + what.chinese, english + ": " + what.english};
}

struct Cell {
    std::string text;
    // Tells a cell written as "" from one with nothing in it, so that a row of quoted empty cells
    // is not skipped as a spreadsheet's empty row.
    bool quoted = false;
};

bool blank(char c)
{
    return c == ' ' || c == '\t';
}

std::string trimmed(const std::string &text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    // The search from the end cannot fail here, as a character other than a blank was found above.
    return text.substr(first, text.find_last_not_of(" \t") + 1 - first);
}

// The cells of `line` between its commas, as a spreadsheet writes them: each trimmed of blanks,
// or in double quotes with a quote inside written twice. A quote not closed on the line, or text
// after a closing quote, is refused, and `column` says where.
std::optional<Refusal> splitCells(const std::string &line, std::vector<Cell> &cells, int &column)
{
    cells.clear();
    size_t at = 0;
    for (;;) {
        Cell cell;
        // Set before the cell is read, so that a refusal inside it already points at it.
        column = int(cells.size()) + 1;
        while (at < line.size() && blank(line[at]))
            ++at;
        if (at < line.size() && line[at] == '"') {
            cell.quoted = true;
            // The loop has no end condition because reaching the line's end is itself a refusal.
            // With "a ""b""" the doubled quotes each add one quote and the last one closes, which
            // leaves a "b" as the text. Blanks and commas inside the quotes are kept.
            for (++at;; ++at) {
                if (at == line.size())
                    return Refusal{"这一格开头的引号在本行没有结束；引号要在同一行内成对。",
                                   "the quote that opens this cell is not closed on its line; "
                                   "close it on the same line"};
                if (line[at] == '"') {
                    if (at + 1 < line.size() && line[at + 1] == '"') {
                        cell.text += '"';
                        ++at;
                        continue;
                    }
                    break;
                }
                cell.text += line[at];
            }
            for (++at; at < line.size() && blank(line[at]);)
                ++at;
            if (at < line.size() && line[at] != ',')
                return Refusal{"结束的引号后面还有文字；格中的引号要写成两个（\"\"）。",
                               "text follows the closing quote; write a quote inside a cell as "
                               "two (\"\")"};
        } else {
            // Without a further comma, find gives npos and the minimum makes that the line's end.
            const size_t end = std::min(line.find(',', at), line.size());
            cell.text = trimmed(line.substr(at, end - at));
            at = end;
        }
        cells.push_back(cell);
        // Tested before the comma is stepped over, so a comma at the end still opens one more
        // cell: "1,2," gives three cells, the last of them empty.
        if (at >= line.size())
            return std::nullopt;
        ++at; // the comma
    }
}

// Takes each character's length from its lead byte and asks that the bytes after it have the form
// 10xxxxxx. A lead byte from 0x80 to 0xC1, or above 0xF4, gets length 0 and fails.
bool validUtf8(const std::string &text)
{
    for (size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const size_t length = lead < 0x80                   ? 1
                              : lead >= 0xC2 && lead < 0xE0 ? 2
                              : lead >= 0xE0 && lead < 0xF0 ? 3
                              : lead >= 0xF0 && lead < 0xF5 ? 4
                                                            : 0;
        // The length is checked against the text first, so the loop below never reads past its
        // end: a three-byte lead as the last byte fails here.
        if (length == 0 || at + length > text.size())
            return false;
        for (size_t follow = 1; follow < length; ++follow)
            if ((static_cast<unsigned char>(text[at + follow]) & 0xC0) != 0x80)
                return false;
        at += length;
    }
    return true;
}

// A cell with a byte outside ASCII: what it holds, as text where it is UTF-8, else its bytes.
std::optional<Refusal> notAscii(const std::string &text)
{
    if (std::none_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        return std::nullopt;
    const std::string rule =
        "注释以外只能用 ASCII 字符（数字、英文字母和标点），中文请写在以 # 开头的注释行中。";
    const std::string ruleInEnglish = "; outside comments the file holds ASCII alone (digits, "
                                      "Latin letters and punctuation): write Chinese in comment "
                                      "lines, which start with #";
    if (validUtf8(text))
        return Refusal{quotedChinese(text) + "中有非 ASCII 字符；" + rule,
                       quoted(text) + " holds characters outside ASCII" + ruleInEnglish};
    std::string bytes;
    int shown = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80)
            continue;
        // Eight bytes are named at most: at the ninth, `shown` is 8 and the dots take its place.
        if (shown++ == 8) {
            bytes += " ...";
            break;
        }
        char hex[8];
        std::snprintf(hex, sizeof hex, "%s0x%02X", bytes.empty() ? "" : " ", byte);
        bytes += hex;
    }
    return Refusal{"字节 " + bytes + " 不是 UTF-8 编码的 ASCII 字符；" + rule,
                   "the bytes " + bytes + " are not ASCII, nor UTF-8" + ruleInEnglish};
}

// The ways of failing are kept apart because millivoltCell words each of them differently.
enum class Millivolts { Number, NotANumber, TooManyDecimals, TooLarge };

// A level in decimal digits with a full stop before any fraction, as units of 10^-8 mV.
Millivolts readMillivolts(const std::string &text, long long largest, long long &units)
{
    // "999.5" splits into "999" and "5", while "2500" has no point and is all whole part. Either
    // side of the point may be empty, as in ".5" or "5.", but not both. A sign, an exponent or a
    // second point is not a digit and is refused.
    const size_t point = text.find('.');
    const std::string whole = text.substr(0, point);
    std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
    if ((whole.empty() && fraction.empty()) ||
        whole.find_first_not_of("0123456789") != std::string::npos ||
        fraction.find_first_not_of("0123456789") != std::string::npos)
        return Millivolts::NotANumber;
    // Zeros at the end are dropped before the decimals are counted, so 2.5000000000 is accepted.
    // For a fraction of zeros alone, npos + 1 wraps to 0 and the whole fraction is erased.
    fraction.erase(fraction.find_last_not_of('0') + 1);
    if (fraction.size() > size_t(MillivoltDecimals))
        return Millivolts::TooManyDecimals;
    long long millivolts = 0;
    // The text is known to be digits alone, so a failure here is taken as a number past the
    // limit's whole part.
    if (!whole.empty() &&
        readWholeNumber(whole, largest / UnitsPerMillivolt, millivolts) != Number::Whole)
        return Millivolts::TooLarge;
    // Padding to eight digits makes the fraction a count of units: "5" becomes 50000000, and 999.5
    // comes to 999 * 10^8 + 50000000 = 99950000000. Integers keep this exact where a double would
    // round.
    fraction.resize(size_t(MillivoltDecimals), '0');
    units = millivolts * UnitsPerMillivolt + std::stoll(fraction);
    // The whole part alone does not settle it: with the highest reading, 9997.55859375, as the
    // limit, 9997.6 has an allowed whole part and is refused here. `units` is written in that case
    // too, so it counts only when the result is Number.
    return units <= largest ? Millivolts::Number : Millivolts::TooLarge;
}

// The cell of a millivolt column, from 0 to `largest`, `what` saying what the largest is.
std::optional<Refusal> millivoltCell(Column column, const std::string &text, long long largest,
                                     const char *what, const char *whatInEnglish, long long &units)
{
    const std::string name = ColumnNames[column];
    const char *examples = column == Expected ? "2500 或 999.5" : "5 或 2.5";
    const char *examplesInEnglish = column == Expected ? "2500 or 999.5" : "5 or 2.5";
    switch (readMillivolts(text, largest, units)) {
    case Millivolts::Number:
        return std::nullopt;
    case Millivolts::NotANumber:
        return Refusal{name + " 取 0 或更大的毫伏数，用数字写，小数点用英文句点，例如 " + examples +
                           "，不能是" + quotedChinese(text) + "。",
                       name +
                           " takes a number of millivolts from 0 up, in digits with a full stop "
                           "before any fraction, such as " +
                           examplesInEnglish + ", not " + quoted(text)};
    case Millivolts::TooManyDecimals:
        return Refusal{name + " 的小数最多 8 位，和读数一样，不能是" + quotedChinese(text) + "。",
                       name + " takes at most 8 digits after the point, as the readings have, " +
                           "not " + quoted(text)};
    // Goes on to the message below the switch, the only one that needs the limit as text.
    case Millivolts::TooLarge:
        break;
    }
    const std::string most = millivoltText(largest);
    return Refusal{
        name + " 最大是 " + most + "（" + what + "），不能是" + quotedChinese(text) + "。",
        name + " takes at most " + most + ", " + whatInEnglish + ", not " + quoted(text)};
}

// "channel、gain、expected_mv 和 tolerance_mv" and "channel, gain, expected_mv and tolerance_mv":
// the first `count` columns' names.
std::pair<std::string, std::string> columnList(int count)
{
    std::string chinese, english;
    for (int column = 0; column < count; ++column) {
        const char *between = column == 0 ? "" : column + 1 == count ? " 和 " : "、";
        const char *betweenInEnglish = column == 0 ? "" : column + 1 == count ? " and " : ", ";
        chinese += between + std::string(ColumnNames[size_t(column)]);
        english += betweenInEnglish + std::string(ColumnNames[size_t(column)]);
    }
    return {chinese, english};
}

// The header's columns: for each of ours, the index of its cell, or -1 where it has none.
using ColumnCells = std::array<int, ColumnCount>;

std::optional<Refusal> readHeader(const std::vector<Cell> &cells, ColumnCells &columns,
                                  int &cellCount, Place &place)
{
    // -1 stands for a missing column, since 0 is the index of the first cell.
    columns.fill(-1);
    cellCount = 0;
    // The header's width ends at its last cell with text, so commas trailing after it do not
    // count: "channel,gain,," has a width of 2. An empty cell before that point is inside the
    // width and is refused below as an unknown name.
    for (size_t index = 0; index < cells.size(); ++index)
        if (!cells[index].text.empty())
            cellCount = int(index) + 1;
    for (int index = 0; index < cellCount; ++index) {
        const std::string &name = cells[size_t(index)].text;
        place.column = index + 1;
        // Names are compared exactly, so "Gain" is not "gain".
        const auto known = std::find_if(ColumnNames.begin(), ColumnNames.end(),
                                        [&](const char *column) { return name == column; });
        if (known == ColumnNames.end()) {
            // A header separated by semicolons has no commas to split at and arrives as one long
            // cell. The message is about the whole line, so the column is dropped from the place.
            if (name.find(';') != std::string::npos) {
                place.column = 0;
                return Refusal{"各列是用分号分开的；限值文件用逗号分列，例如 "
                               "channel,gain,expected_mv,tolerance_mv。",
                               "the columns are separated by semicolons; a limits file separates "
                               "them by commas, as in channel,gain,expected_mv,tolerance_mv"};
            }
            const auto [all, allInEnglish] = columnList(ColumnCount);
            return Refusal{"没有名为" + quotedChinese(name) + "的列；列名是 " + all + "。",
                           "no column is named " + quoted(name) + "; the columns are " +
                               allInEnglish};
        }
        int &cell = columns[size_t(known - ColumnNames.begin())];
        // A name seen before already has its cell index here; the message adds 1 to count as
        // people do.
        if (cell >= 0)
            return Refusal{quotedChinese(name) + "列已经是第 " + std::to_string(cell + 1) +
                               " 列；每一列只能写一次。",
                           "the column " + quoted(name) + " is column " + std::to_string(cell + 1) +
                               " already; name each column once"};
        cell = index;
    }
    // A missing column has no cell to point at, so only the line is named from here on.
    place.column = 0;
    for (int column = 0; column < RequiredColumns; ++column)
        if (columns[size_t(column)] < 0) {
            const auto [needed, neededInEnglish] = columnList(RequiredColumns);
            const std::string name = ColumnNames[size_t(column)];
            return Refusal{"表头缺少 " + name + " 列；表头必须有 " + needed + "。",
                           "the header has no column " + name + "; it needs " + neededInEnglish};
        }
    return std::nullopt;
}

// One row's checks, each channel of its channel cell at its gain.
std::optional<Refusal> readRow(const std::vector<Cell> &cells, const ColumnCells &columns,
                               int cellCount, Place &place, std::vector<Check> &checks,
                               std::map<std::pair<int, int>, int> &checkedOn)
{
    // Cells past the header's width may be there if they are empty, as a spreadsheet pads its
    // rows; text in one would belong to no column.
    for (size_t index = size_t(cellCount); index < cells.size(); ++index)
        if (!cells[index].text.empty()) {
            place.column = int(index) + 1;
            return Refusal{quotedChinese(cells[index].text) + "在表头所列的各列之外；表头只有 " +
                               std::to_string(cellCount) + " 列。",
                           quoted(cells[index].text) +
                               " lies past the header's columns; it "
                               "names " +
                               std::to_string(cellCount)};
        }
    // The columns in the file's order, so that the first mistake on the line is the one named.
    std::vector<int> order;
    for (int column = 0; column < ColumnCount; ++column)
        if (columns[size_t(column)] >= 0)
            order.push_back(column);
    // Sorts our column numbers by where the file puts them. A header "gain,channel,..." has the
    // gain cell read first. No two columns share a cell, so there are no ties.
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return columns[size_t(a)] < columns[size_t(b)]; });
    ChannelSet channels;
    Check check;
    check.line = place.line;
    int channelColumn = 0;
    for (const int column : order) {
        const int index = columns[size_t(column)];
        // A row may stop short of the header, and a cell it lacks reads as empty: refused for a
        // required column, no noise limit for max_stdev_mv.
        const std::string text = size_t(index) < cells.size() ? cells[size_t(index)].text : "";
        const std::string name = ColumnNames[size_t(column)];
        place.column = index + 1;
        std::optional<Refusal> refusal;
        if (text.empty() && column != MaxStdev) {
            const auto &[wanted, wantedInEnglish] = Wanted[size_t(column)];
            refusal = Refusal{name + " 是空的；这里要写" + wanted + "。",
                              name + " is empty; it wants " + wantedInEnglish};
        } else if (column == Channel) {
            refusal = readChannelList(name, text, channels);
            // Kept for the duplicate test below, which runs after the other cells have moved the
            // place on.
            channelColumn = place.column;
        } else if (column == Gain) {
            // The gain is matched as text, and its position in board::Gains becomes the gain code
            // that the checks carry.
            const auto gain = std::find(board::Gains.begin(), board::Gains.end(), text);
            if (gain == board::Gains.end())
                refusal =
                    Refusal{name + " 只取 " + gainList("、", " 或 ") + "，不能是" +
                                quotedChinese(text) + "。",
                            name + " takes " + gainList(", ", " or ") + ", not " + quoted(text)};
            else
                check.gainCode = static_cast<std::int16_t>(gain - board::Gains.begin());
        } else if (column == Expected) {
            refusal = millivoltCell(Expected, text, HighestReadingUnits, "读数的最大值",
                                    "the highest reading", check.limits.expected);
        } else if (column == Tolerance) {
            refusal = millivoltCell(Tolerance, text, LargestLimit, "板卡的整个量程",
                                    "the board's whole span", check.limits.tolerance);
        } else if (!text.empty()) {
            // Read into a local because the limit is optional: a cell left empty never gets here
            // and the noise goes unchecked, whereas a 0 is a real limit of zero.
            long long units = 0;
            refusal = millivoltCell(MaxStdev, text, LargestLimit, "板卡的整个量程",
                                    "the board's whole span", units);
            check.limits.maxStdev = units;
        }
        if (refusal)
            return refusal;
    }
    // A repeated channel is a mistake in the channel cell, wherever the header puts that column.
    place.column = channelColumn;
    for (int channel = 0; channel < acquisition::ChannelCount; ++channel) {
        if (!channels.test(size_t(channel)))
            continue;
        // emplace inserts only when the channel and gain are new; otherwise `earlier` is the entry
        // already there, whose line the message names. The map lives across rows, so a clash
        // between two rows is found as well as kept out of the list.
        const auto [earlier, first] =
            checkedOn.emplace(std::make_pair(channel, int(check.gainCode)), place.line);
        if (!first) {
            const std::string what = std::to_string(channel), gain = board::Gains[check.gainCode];
            const std::string line = std::to_string(earlier->second);
            return Refusal{"通道 " + what + " 在增益 " + gain + " 下已经在第 " + line +
                               " 行检查过；每个通道在每个增益下只能检查一次。",
                           "channel " + what + " at gain " + gain + " is checked on line " + line +
                               " already; check each channel once at each gain"};
        }
        // The row's gain and limits are shared, and only the channel changes between copies: a
        // channel cell of 0-2 adds three checks with the same line number.
        check.channel = channel;
        checks.push_back(check);
    }
    return std::nullopt;
}

} // namespace

// Gives the checks, or nothing with `refusal` filled in. `refusal` is left untouched on success,
// and checks gathered before a refusal are dropped with the rest.
std::optional<LimitsFile> parseLimitsFile(const std::string &name, const std::string &bytes,
                                          Refusal &refusal)
{
    Place place{name};
    // Captures `place` by reference, so the message carries the position at the moment of refusal.
    const auto refuse = [&](const Refusal &what) {
        refusal = at(place, what);
        return std::nullopt;
    };
    std::string text = bytes;
    // A UTF-8 byte order mark would otherwise stick to the first line and spoil a column name or
    // hide a comment's #. The UTF-16 marks are refused while the line is still 0, so the message
    // names the file as a whole.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0)
        text.erase(0, 3);
    else if (text.rfind("\xFF\xFE", 0) == 0 || text.rfind("\xFE\xFF", 0) == 0)
        return refuse({"文件是 UTF-16 编码的；请把它另存为 UTF-8 编码、逗号分隔的 CSV 文件。",
                       "the file is in UTF-16; save it as CSV in UTF-8, separated by commas"});

    LimitsFile limits;
    ColumnCells columns{};
    int cellCount = 0;
    int headerLine = 0;
    std::map<std::pair<int, int>, int> checkedOn; // (channel, gain code): the line
    std::vector<Cell> cells;
    for (size_t start = 0; start < text.size();) {
        // The last line may lack its newline: the end is then the text's size, and the next start
        // lies past it, which ends the loop.
        const size_t end = std::min(text.find('\n', start), text.size());
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // Counted before anything is skipped, so comments and empty lines are included and the
        // number agrees with a text editor's.
        ++place.line;
        // Lines ended by CR LF leave the CR behind, which `trimmed` does not count as a blank.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // A comment, even as a spreadsheet quotes a cell that holds a comma.
        const std::string opening = trimmed(line);
        // Comments are skipped before the cells are split and tested for ASCII, so they may hold
        // Chinese or an unpaired quote.
        if (opening.empty() || opening[0] == '#' || opening.rfind("\"#", 0) == 0)
            continue;
        place.column = 0;
        // This `refusal` hides the parameter of the same name; `refuse` was made outside and still
        // writes the caller's.
        if (const auto refusal = splitCells(line, cells, place.column))
            return refuse(*refusal);
        // A spreadsheet's empty row: nothing but commas.
        if (std::all_of(cells.begin(), cells.end(),
                        [](const Cell &cell) { return cell.text.empty() && !cell.quoted; }))
            continue;
        // Runs ahead of the header and row readers, so a column name in Chinese is answered with
        // the ASCII rule and not as an unknown column.
        for (size_t index = 0; index < cells.size(); ++index)
            if (const auto refusal = notAscii(cells[index].text)) {
                place.column = int(index) + 1;
                return refuse(*refusal);
            }
        // The first line that gets this far is the header; headerLine stays 0 until one has been
        // accepted, and every later line is a row.
        const auto refusal =
            headerLine == 0 ? readHeader(cells, columns, cellCount, place)
                            : readRow(cells, columns, cellCount, place, limits.checks, checkedOn);
        if (refusal)
            return refuse(*refusal);
        if (headerLine == 0)
            headerLine = place.line;
    }
    place.column = 0;
    if (headerLine == 0) {
        // The loop has left the last line's number here, but a missing header belongs to no line.
        place.line = 0;
        return refuse({"没有表头；注释以外的第一行应当写出各列的名字："
                       "channel,gain,expected_mv,tolerance_mv，要检查噪声再加上 max_stdev_mv。",
                       "no header; the first line that is not a comment names the columns: "
                       "channel,gain,expected_mv,tolerance_mv, and max_stdev_mv to check the "
                       "noise"});
    }
    if (limits.checks.empty()) {
        // There is no row to point at, so the message names the header's line.
        place.line = headerLine;
        return refuse({"表头后面没有检查项；每项检查在表头下面写一行。",
                       "no checks follow the header; write a row for each check under it"});
    }
    // Brings the checks of one gain together, in channel order: gain code and channel (1, 0), (0,
    // 5), (0, 2) become (0, 2), (0, 5), (1, 0). Each pair occurs once, as readRow refuses repeats,
    // so the order does not depend on how the rows were arranged. Each check still carries its
    // line in the file.
    std::stable_sort(
        limits.checks.begin(), limits.checks.end(), [](const Check &a, const Check &b) {
            return std::make_pair(a.gainCode, a.channel) < std::make_pair(b.gainCode, b.channel);
        });
    return limits;
}

} // namespace reader
