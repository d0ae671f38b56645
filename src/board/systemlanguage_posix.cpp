/*
 * Passes on the locale variables in gettext's order of precedence, null where unset.
 */
#include "systemlanguage.h"

#include <cstdlib>

bool SystemLanguageIsChinese()
{
    return MessageLanguageIsChinese(std::getenv("LANGUAGE"), std::getenv("LC_ALL"),
                                    std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}
