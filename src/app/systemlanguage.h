#pragma once
// What the platform says of the user's language, and where Qt's Chinese translation lies on it
// (one source file per platform).

#include <QString>

// Whether the user's interface language is Chinese.
bool SystemLanguageIsChinese();

// The full path of Qt's own Chinese translation, qtbase_zh_CN.qm.
QString QtChineseTranslationFile();
