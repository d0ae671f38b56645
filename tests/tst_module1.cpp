// Start-up as the program runs it: Main opens the board once, then shows either the panel or the
// message that no board was found, with its icon, its one button and the program's title.

#include "applicationtitle.h"
#include "boardhandle.h"
#include "driverdoublecontrol.h"
#include "form1.h"
#include "module1.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <memory>

// One driver double serves all the tests. It is made before the first of them and reset before
// each test and each data row, so the recorded calls belong to the current one alone.
class TestModule1 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { driver = std::make_unique<DriverDoubleControl>(); }
    void init() { driver->reset(); }

    void noBoardShowsTheInformationMessageAndNoWindow_data();
    void noBoardShowsTheInformationMessageAndNoWindow();
    void aBoardShowsThePanel();

private:
    std::unique_ptr<DriverDoubleControl> driver;
};

void TestModule1::noBoardShowsTheInformationMessageAndNoWindow_data()
{
    QTest::addColumn<int>("openResult");
    QTest::newRow("0") << 0;
    // 0x10000 is not zero as an int, but its low 16 bits are, so it must count as no board.
    QTest::newRow("0x10000: only the low 16 bits count") << 0x10000;
}

void TestModule1::noBoardShowsTheInformationMessageAndNoWindow()
{
    QFETCH(int, openResult);
    driver->setOpen(openResult, 7);
    // Holds what the box showed, since it is read while open and compared only after Main has
    // returned.
    struct Seen {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString title;
        QString text;
        QStringList buttons;
        bool panelShown = false;
    } seen;
    // The box is modal: it is read, then answered, from inside its own loop.
    QTimer answer;
    // The timer repeats because the box may not be up at the first tick; until it is, the handler
    // returns and tries again 10 ms later.
    connect(&answer, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Stopped before the click, so that no later tick handles the box again.
        answer.stop();
        seen.icon = box->icon();
        seen.title = box->windowTitle();
        seen.text = box->text();
        for (QAbstractButton *button : box->buttons())
            seen.buttons.append(button->text());
        seen.panelShown = qApp->findChild<Form1 *>() != nullptr;
        box->button(QMessageBox::Ok)->click();
    });
    // Must be started before Main, which does not return until the box is answered.
    answer.start(10);
    Main();

    QCOMPARE(seen.icon, QMessageBox::Information);
    QCOMPARE(seen.title, QString::fromUtf8(ApplicationTitle));
    QCOMPARE(seen.text, QStringLiteral("没发现板卡!"));
    QCOMPARE(seen.buttons.size(), 1);
    QVERIFY(!seen.panelShown);
    for (QWidget *window : QApplication::topLevelWidgets())
        QVERIFY2(!window->isVisible(), qPrintable(window->objectName()));
    const auto calls = driver->calls();
    // A failed opening leaves one recorded call: no second attempt, and no close.
    QCOMPARE(calls.size(), 1);
    QCOMPARE(QByteArray(calls[0].entryPoint), QByteArray("ZB7730_Open"));
    QCOMPARE(calls[0].arguments[1], 0);
}

void TestModule1::aBoardShowsThePanel()
{
    // -1 has all its low 16 bits set, so the board counts as found; 0x5820 is the handle that must
    // turn up in BoardHandle.
    driver->setOpen(-1, 0x5820);
    Main();
    Form1 *panel = nullptr;
    // The panel is looked for among the application's top-level windows, and only a visible one is
    // accepted.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *form = qobject_cast<Form1 *>(window); form && form->isVisible())
            panel = form;
    }
    QVERIFY(panel);
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(BoardHandle, 0x5820);
    // Closing the panel must release the board exactly once.
    QVERIFY(panel->close());
    QCOMPARE(driver->calls("ZB7730_Close").size(), 1);
}

QTEST_MAIN(TestModule1)
#include "tst_module1.moc"
