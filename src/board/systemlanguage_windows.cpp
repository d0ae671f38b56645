#include "systemlanguage.h"

#include <windows.h>

bool SystemLanguageIsChinese()
{
    // The language of Windows' own menus and dialogs, as the user has chosen it.
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_CHINESE;
}
