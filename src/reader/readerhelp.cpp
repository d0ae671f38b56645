#include "readerhelp.h"

#include "textcolumns.h"

#include <algorithm>
#include <cstdint>

namespace reader
{

namespace
{

// The columns an explanation needs beside its option; a narrower terminal has it below.
constexpr size_t MinExplanationColumns = 20;
// Where an explanation below its option starts: past the long option names, which start at 6.
constexpr size_t BelowIndent = 8;

// A character of `text` from `at`: its code point, and `at` moved past it.
std::uint32_t nextCharacter(const std::string &text, size_t &at)
{
    const auto lead = static_cast<unsigned char>(text[at++]);
    const int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    std::uint32_t point = more ? lead & (0x3F >> more) : lead;
    for (int i = 0; i < more && at < text.size(); ++i)
        point = point << 6 | (static_cast<unsigned char>(text[at++]) & 0x3F);
    return point;
}

bool isCurlyQuote(std::uint32_t point)
{
    return point == 0x2018 || point == 0x2019 || point == 0x201C || point == 0x201D;
}

// The columns of the characters in `text`: textColumns', but for the curly quotes, which a
// Chinese console shows two columns wide, so that they are counted two here too.
size_t columnsOf(const std::string &text)
{
    size_t count = textColumns(text);
    for (size_t at = 0; at < text.size();)
        count += isCurlyQuote(nextCharacter(text, at)) ? 1 : 0;
    return count;
}

// Marks that a line never starts with, and marks that it never ends with.
bool closesText(std::uint32_t point)
{
    static const std::u32string closing = U"，。、：；！？）》」』〉”’,.:;!?)]}";
    return closing.find(char32_t(point)) != std::u32string::npos;
}

bool opensText(std::uint32_t point)
{
    static const std::u32string opening = U"（《「『〈“‘([{";
    return opening.find(char32_t(point)) != std::u32string::npos;
}

struct Character {
    std::uint32_t point;
    std::string text;
    size_t columns;
};

// Whether a line may break between characters `at` - 1 and `at` of `text`, with no blank between:
// beside a Chinese character, unless that puts a closing mark first on a line or an opening one
// last, or parts a Chinese word from the Latin letters written onto it ("说明.txt").
bool breaksBefore(const std::vector<Character> &text, size_t at)
{
    const Character &before = text[at - 1];
    const Character &after = text[at];
    if (before.columns < 2 && after.columns < 2)
        return false;
    if (closesText(after.point) || opensText(before.point))
        return false;
    const bool latinAfter =
        at + 1 < text.size() && text[at + 1].columns < 2 && text[at + 1].point != ' ';
    return !(before.columns > 1 && after.columns > 1 && latinAfter);
}

// Where to cut `text`, a word wider than `columns`: after its last comma that fits, so that a
// list such as "channel,passes,min" parts between its names, else after as much as fits, and at
// least one character.
size_t cutOf(const std::string &text, size_t columns)
{
    size_t end = 0, afterComma = 0;
    for (size_t at = 0, used = 0; at < text.size();) {
        const size_t start = at;
        nextCharacter(text, at);
        used += columnsOf(text.substr(start, at - start));
        if (used > columns && end > 0)
            break;
        end = at;
        if (text[start] == ',')
            afterComma = at;
    }
    return afterComma > 0 ? afterComma : end;
}

struct Piece {
    std::string text; // no break inside
    bool afterBlank;  // a blank before it, which a line break takes
};

std::vector<Piece> piecesOf(const std::string &text)
{
    std::vector<Character> characters;
    for (size_t at = 0; at < text.size();) {
        const size_t start = at;
        const std::uint32_t point = nextCharacter(text, at);
        const std::string character = text.substr(start, at - start);
        characters.push_back({point, character, columnsOf(character)});
    }
    std::vector<Piece> pieces;
    Piece current{"", false};
    bool blank = false;
    for (size_t at = 0; at < characters.size(); ++at) {
        if (characters[at].point == ' ') {
            blank = true;
            continue;
        }
        if (!current.text.empty() && (blank || breaksBefore(characters, at))) {
            pieces.push_back(current);
            current.text.clear();
        }
        if (current.text.empty())
            current.afterBlank = blank;
        blank = false;
        current.text += characters[at].text;
    }
    if (!current.text.empty())
        pieces.push_back(current);
    return pieces;
}

// The lines of the paragraphs of `text`, each "\n" ending one, wrapped at `columns`.
std::string paragraphs(const std::string &text, size_t columns)
{
    std::string laidOut;
    for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::vector<std::string> lines =
            wrapToColumns(text.substr(start, end - start), columns);
        for (const std::string &line : lines)
            laidOut += line + '\n';
        if (lines.empty())
            laidOut += '\n';
        start = end + 1;
    }
    return laidOut;
}

} // namespace

size_t helpColumns(int terminalColumns)
{
    return terminalColumns <= 0 ? DefaultHelpColumns : size_t(std::max(terminalColumns - 1, 1));
}

std::vector<std::string> wrapToColumns(const std::string &text, size_t columns)
{
    columns = std::max<size_t>(columns, 1);
    std::vector<std::string> lines;
    std::string line;
    size_t used = 0;
    for (const Piece &piece : piecesOf(text)) {
        const size_t blank = piece.afterBlank ? 1 : 0;
        const size_t width = columnsOf(piece.text);
        if (!line.empty() && used + blank + width <= columns) {
            line += std::string(blank, ' ') + piece.text;
            used += blank + width;
            continue;
        }
        if (!line.empty())
            lines.push_back(line);
        std::string rest = piece.text;
        while (columnsOf(rest) > columns) {
            const size_t cut = cutOf(rest, columns);
            lines.push_back(rest.substr(0, cut));
            rest.erase(0, cut);
        }
        line = rest;
        used = columnsOf(rest);
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

std::string helpText(const std::string &intro, const std::vector<HelpEntry> &entries,
                     const std::string &closing, size_t columns)
{
    std::string usage = paragraphs(intro, columns);
    std::vector<std::string> names;
    size_t width = 0;
    for (const HelpEntry &entry : entries) {
        std::string name = entry.shortName ? std::string("-") + entry.shortName + ", " : "    ";
        name += entry.name;
        if (entry.value)
            name += std::string(" ") + entry.value;
        width = std::max(width, name.size());
        names.push_back(name);
    }
    const size_t column = 2 + width + 2;
    const bool beside = columns >= column + MinExplanationColumns;
    const size_t indent = beside ? column : columns >= 2 * BelowIndent + 4 ? BelowIndent : 0;
    for (size_t row = 0; row < names.size(); ++row) {
        const std::vector<std::string> lines =
            wrapToColumns(entries[row].help, std::max<size_t>(columns - indent, 1));
        usage += "  " + names[row];
        for (size_t line = 0; line < lines.size(); ++line) {
            if (line == 0 && beside)
                usage += std::string(column - 2 - names[row].size(), ' ');
            else
                usage += '\n' + std::string(indent, ' ');
            usage += lines[line];
        }
        usage += '\n';
    }
    return usage + paragraphs(closing, columns);
}

} // namespace reader
