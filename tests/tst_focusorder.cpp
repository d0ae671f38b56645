/*
 * Checks how the keyboard moves through the Form1 window and that Enter and Esc trigger nothing.
 * Each test gets a newly shown and activated window from init(), which cleanup() destroys, while
 * the driver double and its open board last for the whole run. The tests send key presses to
 * whichever control has the focus and compare object names with TabOrder.
 */
#include "driverdoublecontrol.h"
#include "form1.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace
{

// Tab order of the window, from the box of channel 2 round to the box of channel 31.
const QStringList TabOrder = {
    "Text3",  "Text4",  "Text5",  "Text7",  "Text8",  "Text9",  "Text11",   "Text12",   "Text13",
    "Text15", "Text16", "Text14", "Text10", "Text6",  "Text2",  "Command9", "Command7", "Command1",
    "Combo1", "Text1",  "Text19", "Text20", "Text25", "Text26", "Text27",   "Text28",   "Text29",
    "Text30", "Text31", "Text32", "Text33", "Text34", "Text35", "Text36",   "Text37",   "Text38",
};

QString focused()
{
    // No widget has the focus while the window is inactive. The placeholder turns that into a
    // readable mismatch instead of a null dereference.
    QWidget *widget = QApplication::focusWidget();
    return widget ? widget->objectName() : QStringLiteral("(none)");
}

// Presses `key` once per control and names where the focus lands each time.
QStringList walk(Qt::Key key, int steps)
{
    QStringList visited;
    for (int i = 0; i < steps; ++i) {
        // The target is looked up again for each press, since the previous press moved the focus.
        QTest::keyClick(QApplication::focusWidget(), key,
                        key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        visited << focused();
    }
    return visited;
}

} // namespace

class TestFocusOrder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup() { form.reset(); }

    void opensWithTheFocusInChannelTwo();
    void tabGoesRoundInOrder();
    void shiftTabGoesBack();
    void disabledButtonsArePassedOver();
    void enterAndEscPressNothing();

private:
    std::unique_ptr<DriverDoubleControl> driver;
    std::unique_ptr<Form1> form;
};

void TestFocusOrder::initTestCase()
{
    driver = std::make_unique<DriverDoubleControl>();
    QVERIFY(driver->openBoard());
}

void TestFocusOrder::init()
{
    form = std::make_unique<Form1>();
    form->show();
    // Qt gives keyboard focus only inside the active window, so the tests must not start before
    // activation is complete.
    QApplication::setActiveWindow(form.get());
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
}

void TestFocusOrder::opensWithTheFocusInChannelTwo()
{
    QTRY_COMPARE(focused(), QStringLiteral("Text3"));
}

void TestFocusOrder::tabGoesRoundInOrder()
{
    QTRY_COMPARE(focused(), QStringLiteral("Text3"));
    // Starting from Text3, the first press lands on the second entry and the last press returns to
    // Text3, which closes the ring.
    const QStringList expected = TabOrder.mid(1) + QStringList{"Text3"};
    QCOMPARE(walk(Qt::Key_Tab, TabOrder.size()), expected);
}

void TestFocusOrder::shiftTabGoesBack()
{
    QTRY_COMPARE(focused(), QStringLiteral("Text3"));
    QStringList expected;
    // Going backwards, the first press wraps to Text38 and the last one again ends on Text3.
    for (int i = TabOrder.size() - 1; i >= 0; --i)
        expected << TabOrder[i];
    QCOMPARE(walk(Qt::Key_Backtab, TabOrder.size()), expected);
}

void TestFocusOrder::disabledButtonsArePassedOver()
{
    auto *start = form->findChild<QPushButton *>(QStringLiteral("Command1"));
    auto *stop = form->findChild<QPushButton *>(QStringLiteral("Command9"));
    QTest::mouseClick(start, Qt::LeftButton); // acquiring: Start and Exit disabled
    stop->setFocus();
    QTRY_COMPARE(focused(), QStringLiteral("Command9"));
    // Command7 and Command1 lie between Command9 and Combo1 in the order, and both are disabled
    // now.
    QCOMPARE(walk(Qt::Key_Tab, 1), QStringList{"Combo1"});
    QCOMPARE(walk(Qt::Key_Backtab, 2), (QStringList{"Command9", "Text2"}));
    form->findChild<QTimer *>(QStringLiteral("Timer1"))->stop();
}

void TestFocusOrder::enterAndEscPressNothing()
{
    auto *timer = form->findChild<QTimer *>(QStringLiteral("Timer1"));
    for (const char *name : {"Text3", "Command1", "Command9", "Command7", "Combo1"}) {
        auto *control = form->findChild<QWidget *>(QLatin1String(name));
        control->setFocus();
        QTRY_COMPARE(focused(), QLatin1String(name));
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
            QTest::keyClick(control, key);
        // An active timer would mean that Start was pressed; a hidden window would mean Exit.
        QVERIFY2(!timer->isActive(), name);
        QVERIFY2(form->isVisible(), name);
        QVERIFY2(form->findChild<QWidget *>(QStringLiteral("Command1"))->isEnabled(), name);
    }
    // The double is not reset between tests here, so windows destroyed by earlier tests must not
    // have closed the board either.
    QCOMPARE(driver->calls("ZB7730_Close").size(), 0);
}

QTEST_MAIN(TestFocusOrder)
#include "tst_focusorder.moc"
