#include "qttranslation.h"

#include "systemlanguage.h"

#include <QCoreApplication>
#include <QTranslator>

// The resource lives in this static library: the program's link keeps it only when asked for.
static void initialiseTranslationResource()
{
    Q_INIT_RESOURCE(qttranslation);
}

void LoadQtTranslation()
{
    if (!SystemLanguageIsChinese())
        return;
    initialiseTranslationResource();
    static QTranslator translation;
    if (translation.load(QStringLiteral(":/translations/qtbase_zh_CN.qm")))
        QCoreApplication::installTranslator(&translation);
}
