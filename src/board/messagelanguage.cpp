/*
 * Decides from the values of the locale variables whether messages should be in Chinese. The
 * locale is settled first, because a plain C locale switches the LANGUAGE list off.
 */
#include "systemlanguage.h"

#include <algorithm>
#include <string>

namespace
{

bool given(const char *value)
{
    return value && *value;
}

// "zh" of "zh", "zh_CN", "zh.UTF-8" or "zh@variant".
std::string languageOf(const std::string &name)
{
    return name.substr(0, name.find_first_of("_.@"));
}

} // namespace

bool MessageLanguageIsChinese(const char *language, const char *lcAll, const char *lcMessages,
                              const char *lang)
{
    // An empty value counts as unset, and with none given the locale is "C".
    const char *set = given(lcAll) ? lcAll : given(lcMessages) ? lcMessages : lang;
    const std::string locale = given(set) ? set : "C";
    // The C locale, "C.UTF-8" included, asks for the program's own untranslated texts.
    const bool plain = locale == "POSIX" || languageOf(locale) == "C";
    if (given(language) && !plain) {
        const std::string list = language;
        // Only the first non-empty entry decides: ":zh_CN:en" skips the empty one and gives true,
        // "en:zh" gives false. A list of colons alone falls through to the locale.
        for (size_t start = 0; start <= list.size();) {
            const size_t end = std::min(list.find(':', start), list.size());
            if (end > start)
                return languageOf(list.substr(start, end - start)) == "zh";
            start = end + 1;
        }
    }
    return languageOf(locale) == "zh";
}
