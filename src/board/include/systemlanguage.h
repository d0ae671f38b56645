#pragma once
// What the platform says of the user's language (one source file per platform): the panel's Qt
// texts, the reader's --help and its status line follow it.

// Whether the user's interface language is Chinese: on Windows, the display language that the
// user has chosen; elsewhere, the language for messages (MessageLanguageIsChinese).
bool SystemLanguageIsChinese();

// The language for messages as gettext finds it, from the variables' values (null or empty for
// unset): the first of LANGUAGE's list ("zh_CN:en"), unless the locale for messages is C or
// POSIX; else LC_ALL, LC_MESSAGES, then LANG. Chinese is any "zh", "zh_CN", "zh_TW.UTF-8"...
bool MessageLanguageIsChinese(const char *language, const char *lcAll, const char *lcMessages,
                              const char *lang);
