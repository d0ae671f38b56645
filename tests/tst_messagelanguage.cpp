// Which language the reader's --help and status line and the panel's Qt texts take off Windows:
// the locale variables as gettext reads them.

#include "systemlanguage.h"

#include <QtTest>

// Feeds combinations of the four locale variables to MessageLanguageIsChinese as arguments, so the
// outcome does not depend on the environment the test runs in.
class TestMessageLanguage : public QObject
{
    Q_OBJECT

private slots:
    void chosen_data();
    void chosen();
};

// The rows fix the order of precedence: LC_ALL, then LC_MESSAGES, then LANG. LANGUAGE outranks
// them by its first non-empty entry, but counts for nothing when the locale they give is C,
// C.UTF-8 or POSIX, or when none is set. So zh_TW over en_US.UTF-8 is Chinese, while zh_CN under
// C.UTF-8 is not.
void TestMessageLanguage::chosen_data()
{
    QTest::addColumn<QByteArray>("language");
    QTest::addColumn<QByteArray>("lcAll");
    QTest::addColumn<QByteArray>("lcMessages");
    QTest::addColumn<QByteArray>("lang");
    QTest::addColumn<bool>("chinese");
    // An empty value stands for an unset variable.
    const struct {
        // The values stand in the order of the function's parameters, after the row's name.
        const char *name, *language, *lcAll, *lcMessages, *lang;
        bool chinese;
    } cases[] = {
        {"nothing set", "", "", "", "", false},
        {"LANG alone", "", "", "", "zh_CN.UTF-8", true},
        {"LANG in Taiwan", "", "", "", "zh_TW.UTF-8", true},
        {"LANG, the language alone", "", "", "", "zh", true},
        {"LANG, the language and a modifier", "", "", "", "zh@pinyin", true},
        {"LANG in English", "", "", "", "en_US.UTF-8", false},
        {"LC_MESSAGES over LANG", "", "", "zh_CN.UTF-8", "en_US.UTF-8", true},
        {"LC_MESSAGES in English over LANG", "", "", "en_GB.UTF-8", "zh_CN.UTF-8", false},
        {"LC_ALL over LC_MESSAGES", "", "de_DE.UTF-8", "zh_CN.UTF-8", "zh_CN.UTF-8", false},
        {"LC_ALL in Chinese", "", "zh_CN.GB18030", "en_US.UTF-8", "C", true},
        {"LANGUAGE's first, Chinese", "zh_CN:en", "", "", "en_US.UTF-8", true},
        {"LANGUAGE's first, English", "en:zh_CN", "", "", "zh_CN.UTF-8", false},
        {"LANGUAGE over LC_ALL", "zh_TW", "en_US.UTF-8", "", "", true},
        {"LANGUAGE, an empty first entry", ":zh_CN:en", "", "", "en_US.UTF-8", true},
        {"LANGUAGE under the C locale", "zh_CN:en", "C", "", "", false},
        {"LANGUAGE under C.UTF-8", "zh_CN", "", "", "C.UTF-8", false},
        {"LANGUAGE under POSIX", "zh_CN", "", "POSIX", "", false},
        {"LANGUAGE with no locale set", "zh_CN", "", "", "", false},
        {"a language that begins like Chinese", "", "", "", "zu_ZA.UTF-8", false},
    };
    for (const auto &c : cases)
        QTest::newRow(c.name) << QByteArray(c.language) << QByteArray(c.lcAll)
                              << QByteArray(c.lcMessages) << QByteArray(c.lang) << c.chinese;
}

void TestMessageLanguage::chosen()
{
    QFETCH(QByteArray, language);
    QFETCH(QByteArray, lcAll);
    QFETCH(QByteArray, lcMessages);
    QFETCH(QByteArray, lang);
    QFETCH(bool, chinese);
    // Unset, and set to "", both: gettext takes either as not given.
    for (const bool null : {false, true}) {
        // An empty value becomes a null pointer on the second pass and stays a pointer to "" on
        // the first; other values are the same on both. The argument is taken by reference, so the
        // pointer stays valid as long as the fetched arrays do.
        const auto value = [null](const QByteArray &v) {
            return null && v.isEmpty() ? nullptr : v.constData();
        };
        // Both passes must give the same answer, and the first mismatch ends the row.
        QCOMPARE(
            MessageLanguageIsChinese(value(language), value(lcAll), value(lcMessages), value(lang)),
            chinese);
    }
}

// No application object is needed, as the function works on its arguments.
QTEST_APPLESS_MAIN(TestMessageLanguage)
#include "tst_messagelanguage.moc"
