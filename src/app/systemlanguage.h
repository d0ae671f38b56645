#pragma once
// What the platform says of the user's language (one source file per platform).

// Whether the user's interface language is Chinese.
bool SystemLanguageIsChinese();
