#include "systemlanguage.h"

#include <QLocale>
#include <QStringList>

bool SystemLanguageIsChinese()
{
    // The languages that messages are wanted in: LANGUAGE, else LC_ALL, LC_MESSAGES or LANG.
    const QStringList languages = QLocale::system().uiLanguages();
    return !languages.isEmpty() && QLocale(languages.first()).language() == QLocale::Chinese;
}
