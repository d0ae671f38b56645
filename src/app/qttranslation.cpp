#include "qttranslation.h"

#include "systemlanguage.h"

#include <QCoreApplication>
#include <QTranslator>

void LoadQtTranslation()
{
    if (!SystemLanguageIsChinese())
        return;
    // Without the file, Qt's texts stay in English, as they were before it was shipped.
    static QTranslator translation;
    if (translation.load(QtChineseTranslationFile()))
        QCoreApplication::installTranslator(&translation);
}
