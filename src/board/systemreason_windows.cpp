/*
 * Turns a Windows error code into one line of text: the message is fetched with its inserts left
 * in, these are replaced here, and the code follows in parentheses.
 */
#include "systemreason_windows.h"
#include "wideutf8_windows.h"

#include <cwctype>

namespace board::platform
{

namespace
{

// FormatMessage's text for `code` in `language`, 0 for Windows' own choice; empty where it has
// none in that language.
std::wstring formatted(DWORD code, LANGID language)
{
    wchar_t *buffer = nullptr;
    // With no arguments to give, the inserts must stay in the text as %1; the system allocates the
    // buffer, hence LocalFree.
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                       FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, code, language, reinterpret_cast<wchar_t *>(&buffer), 0, nullptr);
    std::wstring text = buffer ? buffer : L"";
    LocalFree(buffer);
    return text;
}

} // namespace

std::string systemReason(DWORD code, const std::wstring &file, Language language)
{
    std::wstring text;
    if (language == UserLanguage)
        text = formatted(code, GetUserDefaultUILanguage());
    else if (language == English)
        text = formatted(code, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
    // AsWindowsChooses arrives here with the text still empty.
    if (text.empty())
        text = formatted(code, 0);
    std::wstring filled;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'%' && i + 1 < text.size() && iswdigit(text[i + 1])) {
            // A second digit matters: %12 is another insert than %1 and is dropped whole.
            if (text[i + 1] == L'1' && !(i + 2 < text.size() && iswdigit(text[i + 2])))
                filled += file;
            while (i + 1 < text.size() && iswdigit(text[i + 1]))
                ++i;
        } else {
            filled += text[i];
        }
    }
    // System messages end in a line break, which would part the text from its code.
    while (!filled.empty() && iswspace(filled.back()))
        filled.pop_back();
    return (filled.empty() ? std::string() : utf8(filled) + " ") + "(" + std::to_string(code) + ")";
}

} // namespace board::platform
