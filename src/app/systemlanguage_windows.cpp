#include "systemlanguage.h"

#include <QCoreApplication>

#include <windows.h>

bool SystemLanguageIsChinese()
{
    // The language of Windows' own menus and dialogs, as the user has chosen it.
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_CHINESE;
}

QString QtChineseTranslationFile()
{
    // The copy in the program's folder (TORVA_QT_TRANSLATION, relative to it, set by the build).
    return QCoreApplication::applicationDirPath() + QStringLiteral("/" TORVA_QT_TRANSLATION);
}
