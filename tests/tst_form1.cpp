/*
 * Exercises the Form1 window from the outside, with mouse clicks, key presses and hand-driven
 * timer ticks, and checks what it shows and what it asks of the driver. Each test builds its own
 * form and finds the controls by object name through Panel. The driver double is shared: the board
 * is opened once in initTestCase(), and init() resets the double before each test, so call counts
 * start at zero. A typical test clicks Start, calls tick() in place of waiting, then reads the
 * recorded calls, the boxes and the sample table.
 */
#include "boardhandle.h"
#include "driverdoublecontrol.h"
#include "form1.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace
{

// The value needs more than 16 bits, so a shortened handle would not match the recorded arguments.
constexpr std::int32_t Handle = 0x00C0FFEE;

// The index in this list is the channel number. It cannot be worked out from the name, because the
// names skip numbers: channel 15 is Text16, channel 16 is Text19 and channel 18 is Text25.
const char *const BoxNames[] = {
    "Text1",  "Text2",  "Text3",  "Text4",  "Text5",  "Text6",  "Text7",  "Text8",
    "Text9",  "Text10", "Text11", "Text12", "Text13", "Text14", "Text15", "Text16",
    "Text19", "Text20", "Text25", "Text26", "Text27", "Text28", "Text29", "Text30",
    "Text31", "Text32", "Text33", "Text34", "Text35", "Text36", "Text37", "Text38",
};

// What a user reaches on the window, by control name.
struct Panel {
    // findChild() gives null for a name or type that does not match, so a renamed control shows up
    // as a null pointer, which complete() detects.
    explicit Panel(Form1 &form)
        : start(form.findChild<QPushButton *>(QStringLiteral("Command1"))),
          stop(form.findChild<QPushButton *>(QStringLiteral("Command9"))),
          exit(form.findChild<QPushButton *>(QStringLiteral("Command7"))),
          gain(form.findChild<QComboBox *>(QStringLiteral("Combo1"))),
          timer(form.findChild<QTimer *>(QStringLiteral("Timer1")))
    {
        for (const char *name : BoxNames)
            boxes.append(form.findChild<QLineEdit *>(QLatin1String(name)));
    }
    bool complete() const
    {
        return start && stop && exit && gain && timer && !boxes.contains(nullptr);
    }
    // One tick of Timer1, without waiting a second for it.
    void tick() const { QVERIFY(QMetaObject::invokeMethod(timer, "timeout")); }

    // The form owns these controls. A Panel must not be used after its form is gone, so the tests
    // declare the form first.
    QPushButton *start;
    QPushButton *stop;
    QPushButton *exit;
    QComboBox *gain;
    QTimer *timer;
    QVector<QLineEdit *> boxes;
};

} // namespace

class TestForm1 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { driver->reset(); }

    void loadLeavesTheTimerOffAndNoGainChosen();
    void startArmsTheTimerAndLocksStartAndExit();
    void eachTickReadsAll32ChannelsOnce();
    void aLongReadingShowsItsBeginning();
    void chosenGainReachesEveryCallOfTheNextPass();
    void stopEmptiesTheBoxesInChannelOrderAndKeepsTheSamples();
    void stopWhileIdleOnlyEmptiesTheBoxes();
    void closingClosesTheBoardOnce_data();
    void closingClosesTheBoardOnce();
    void inputWaitingWhenATickComesIsHandledFirst_data();
    void inputWaitingWhenATickComesIsHandledFirst();
    void clicksOnCaptionsTitleAndBackgroundDoNothing();

private:
    std::unique_ptr<DriverDoubleControl> driver;
};

void TestForm1::initTestCase()
{
    driver = std::make_unique<DriverDoubleControl>();
    // The handle stays in BoardHandle for the whole run. The reset before each test does not clear
    // it, and later tests still expect it in every conversion call.
    QVERIFY(driver->openBoard(Handle));
    QCOMPARE(BoardHandle, Handle);
}

void TestForm1::loadLeavesTheTimerOffAndNoGainChosen()
{
    Form1 form;
    Panel panel(form);
    QVERIFY(panel.complete());

    QVERIFY(!panel.timer->isActive());
    QCOMPARE(panel.timer->interval(), 1000);
    QCOMPARE(panel.gain->count(), 4);
    QCOMPARE(panel.gain->itemText(0), QStringLiteral("1"));
    QCOMPARE(panel.gain->itemText(1), QStringLiteral("2"));
    QCOMPARE(panel.gain->itemText(2), QStringLiteral("4"));
    QCOMPARE(panel.gain->itemText(3), QStringLiteral("8"));
    // Nothing is selected, yet the gain code is already 0, the same code that choosing "1" gives.
    // A Start without a choice therefore acquires at code 0.
    QCOMPARE(panel.gain->currentIndex(), -1);
    QVERIFY(panel.gain->currentText().isEmpty());
    QCOMPARE(form.gainCode(), std::int16_t(0));
    QVERIFY(panel.start->isEnabled() && panel.stop->isEnabled() && panel.exit->isEnabled());
    for (double sample : form.sampleTable())
        QCOMPARE(sample, 0.0);
    // Building the window must not touch the driver.
    QCOMPARE(driver->callCount(), 0);
}

void TestForm1::startArmsTheTimerAndLocksStartAndExit()
{
    Form1 form;
    Panel panel(form);
    form.show();
    // The click below should reach a window that is really on screen, so the test waits for it.
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QTest::mouseClick(panel.start, Qt::LeftButton);

    QVERIFY(!panel.start->isEnabled());
    QVERIFY(!panel.exit->isEnabled());
    QVERIFY(panel.stop->isEnabled());
    QVERIFY(panel.gain->isEnabled());
    QVERIFY(panel.timer->isActive());
    QCOMPARE(panel.timer->interval(), 1000);
    // Nothing is read before the first tick.
    QCOMPARE(driver->callCount(), 0);
}

void TestForm1::eachTickReadsAll32ChannelsOnce()
{
    Form1 form;
    Panel panel(form);
    QTest::mouseClick(panel.start, Qt::LeftButton);

    panel.tick();

    // The sample table and the box treat one result differently. For channel 31 the table holds
    // 3100 - 4096 = -996, the sign-extended code, while the box shows 3100 * 10000 / 4096 =
    // 7568.359375, taken from the low 12 bits alone.
    const auto calls = driver->calls("ZB7730_AD");
    QCOMPARE(calls.size(), 32);
    for (int channel = 0; channel < 32; ++channel) {
        QCOMPARE(calls[channel].arguments[0], Handle);
        QCOMPARE(calls[channel].arguments[1], channel);
        QCOMPARE(calls[channel].arguments[2], 0);
        // The double answers channel * 100 in the low 12 bits with the upper four of the 16
        // set, so the stored code is that less 4096.
        QCOMPARE(form.sampleTable()[channel], channel * 100.0 - 4096);
        // Each box shows its own channel's reading: channel * 100 codes of 10000 / 4096 mV.
        QCOMPARE(panel.boxes[channel]->text(),
                 QString::number(channel * 100 * 10000 / 4096.0, 'g', 12));
    }
    // These literal values guard against an error shared by the formula above and the form: 100 *
    // 10000 / 4096 = 244.140625. Channels 16 and 18 are the first ones after the gaps in the box
    // names.
    QCOMPARE(panel.boxes[1]->text(), QStringLiteral("244.140625"));
    QCOMPARE(panel.boxes[16]->text(), QStringLiteral("3906.25"));
    QCOMPARE(panel.boxes[18]->text(), QStringLiteral("4394.53125"));

    panel.tick();
    // The recorded calls add up, so a second full pass brings 32 to 64.
    QCOMPARE(driver->calls("ZB7730_AD").size(), 64);
}

void TestForm1::aLongReadingShowsItsBeginning()
{
    Form1 form;
    Panel panel(form);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The single value serves all 32 conversions. The low 12 bits of -1 are 4095, and 4095 * 10000
    // / 4096 gives 9997.55859375, a text too long for the box.
    driver->setADResults({-1});
    QTest::mouseClick(panel.start, Qt::LeftButton);
    panel.tick();

    for (QLineEdit *box : panel.boxes) {
        QCOMPARE(box->text(), QStringLiteral("9997.55859375"));
        // This is a precondition of the next check: if the text fitted, the cursor position would
        // say nothing about which part is visible.
        QVERIFY(box->fontMetrics().horizontalAdvance(box->text()) > box->width());
        // A line edit scrolls to keep its cursor in view, so position 0 keeps the leading digits
        // visible.
        QCOMPARE(box->cursorPosition(), 0);
    }
}

void TestForm1::chosenGainReachesEveryCallOfTheNextPass()
{
    Form1 form;
    Panel panel(form);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::mouseClick(panel.start, Qt::LeftButton);
    panel.tick();

    // Filling or setting the list from code is not the user's choice.
    panel.gain->setCurrentIndex(2);
    // The list now stands at index 2 but the gain code is still 0, because setCurrentIndex() does
    // not emit activated(), the signal sent for a user's choice.
    QCOMPARE(form.gainCode(), std::int16_t(0));

    panel.gain->setFocus();
    QTest::keyClick(panel.gain, Qt::Key_End); // "8", chosen with the keyboard
    QCOMPARE(panel.gain->currentText(), QStringLiteral("8"));
    QCOMPARE(form.gainCode(), std::int16_t(3));
    panel.tick();

    // One step up from index 3 is index 2, and the code follows the index.
    QTest::keyClick(panel.gain, Qt::Key_Up); // "4"
    QCOMPARE(form.gainCode(), std::int16_t(2));
    panel.tick();

    const auto calls = driver->calls("ZB7730_AD");
    QCOMPARE(calls.size(), 96);
    // Dividing the call number by 32 gives the pass: call 40 belongs to pass 1 and must carry gain
    // code 3.
    const int gainOfPass[] = {0, 3, 2};
    for (int i = 0; i < calls.size(); ++i)
        QCOMPARE(calls[i].arguments[2], gainOfPass[i / 32]);
}

void TestForm1::stopEmptiesTheBoxesInChannelOrderAndKeepsTheSamples()
{
    Form1 form;
    Panel panel(form);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    panel.gain->setFocus();
    QTest::keyClick(panel.gain, Qt::Key_Down); // "1" -> gain code 0 explicitly chosen
    QTest::keyClick(panel.gain, Qt::Key_Down); // "2"
    QTest::mouseClick(panel.start, Qt::LeftButton);
    panel.tick();
    // This is a copy, so it keeps the values from before the Stop for the comparison below.
    const acquisition::ChannelSamples afterPass = form.sampleTable();

    QStringList emptied;
    // textChanged() is sent only when the text really changes. The boxes have to be filled before
    // Stop is clicked, which the tick above ensures; a box already empty would be missing from the
    // list.
    for (QLineEdit *box : panel.boxes)
        connect(box, &QLineEdit::textChanged, this, [&emptied, box](const QString &text) {
            if (text.isEmpty())
                emptied << box->objectName();
        });
    QTest::mouseClick(panel.stop, Qt::LeftButton);

    QVERIFY(!panel.timer->isActive());
    QVERIFY(panel.start->isEnabled() && panel.exit->isEnabled());
    QStringList channelOrder;
    for (const char *name : BoxNames)
        channelOrder << QLatin1String(name);
    QCOMPARE(emptied, channelOrder);
    QCOMPARE(form.sampleTable(), afterPass);
    QCOMPARE(panel.gain->currentText(), QStringLiteral("2"));
    QCOMPARE(form.gainCode(), std::int16_t(1));

    // The next Start acquires at the same gain and rewrites every box.
    QTest::mouseClick(panel.start, Qt::LeftButton);
    panel.tick();
    const auto calls = driver->calls("ZB7730_AD");
    QCOMPARE(calls.size(), 64);
    // Call 63 is the last one of the second pass, so the gain chosen before the first Start has
    // lasted through Stop and Start.
    QCOMPARE(calls[63].arguments[2], 1);
    for (QLineEdit *box : panel.boxes)
        QVERIFY(!box->text().isEmpty());
}

void TestForm1::stopWhileIdleOnlyEmptiesTheBoxes()
{
    Form1 form;
    Panel panel(form);
    // The boxes are filled by hand, since without a pass they would be empty already and the Stop
    // would prove nothing.
    for (QLineEdit *box : panel.boxes)
        box->setText(QStringLiteral("typed"));

    QTest::mouseClick(panel.stop, Qt::LeftButton);

    for (QLineEdit *box : panel.boxes)
        QVERIFY(box->text().isEmpty());
    QVERIFY(panel.start->isEnabled() && panel.exit->isEnabled());
    QVERIFY(!panel.timer->isActive());
    QCOMPARE(driver->callCount(), 0);
}

void TestForm1::closingClosesTheBoardOnce_data()
{
    QTest::addColumn<bool>("acquiring");
    QTest::newRow("Exit while idle") << false;
    QTest::newRow("close box while acquiring") << true;
}

void TestForm1::closingClosesTheBoardOnce()
{
    QFETCH(bool, acquiring);
    Form1 form;
    Panel panel(form);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    if (acquiring) {
        QTest::mouseClick(panel.start, Qt::LeftButton);
        panel.tick();
        // Exit is disabled during acquisition, so this row closes the window itself.
        QVERIFY(form.close());
    } else {
        QTest::mouseClick(panel.exit, Qt::LeftButton);
    }

    QVERIFY(!form.isVisible());
    QVERIFY(!panel.timer->isActive());
    // A second close request, as a session manager or a second click on the close box during a
    // slow pass may send, does not close the board again. close() on a closed window sends
    // nothing, so the request goes to the window itself.
    QCloseEvent again;
    QApplication::sendEvent(&form, &again);
    QVERIFY(again.isAccepted());

    const auto calls = driver->calls();
    QVERIFY(!calls.isEmpty());
    QCOMPARE(driver->calls("ZB7730_Close").size(), 1);
    // With Close as the last call, no conversion was made on a board already closed.
    QCOMPARE(QByteArray(calls.last().entryPoint), QByteArray("ZB7730_Close"));
    QCOMPARE(calls.last().arguments[0], Handle);
}

// Input that arrived while a pass ran waits in the event queue when the next tick comes; the tick
// lets it through first, so a Stop or a close means no pass and a chosen gain is this pass's.
void TestForm1::inputWaitingWhenATickComesIsHandledFirst_data()
{
    // For the two rows with 0 conversions the gain code is not compared, because the loop over the
    // calls has nothing to visit.
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("conversions");
    QTest::addColumn<int>("gainCode");
    QTest::newRow("a Stop click") << QStringLiteral("stop") << 0 << 0;
    QTest::newRow("a close request") << QStringLiteral("close") << 0 << 0;
    QTest::newRow("gain 4 chosen") << QStringLiteral("gain") << 32 << 2;
}

void TestForm1::inputWaitingWhenATickComesIsHandledFirst()
{
    QFETCH(QString, input);
    QFETCH(int, conversions);
    QFETCH(int, gainCode);
    Form1 form;
    Panel panel(form);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::mouseClick(panel.start, Qt::LeftButton);
    // From here on, only calls made by the tick below are counted.
    driver->reset();

    // Queued as the window system queues a click that came in mid-pass.
    if (input == QLatin1String("stop")) {
        // A queued call is posted as an event and does not run yet. It is still waiting when
        // tick() starts, which is the situation under test.
        QMetaObject::invokeMethod(panel.stop, &QPushButton::click, Qt::QueuedConnection);
    } else if (input == QLatin1String("close")) {
        QMetaObject::invokeMethod(&form, &QWidget::close, Qt::QueuedConnection);
    } else {
        QComboBox *gain = panel.gain;
        QMetaObject::invokeMethod(
            gain,
            [gain] {
                // Setting the index from code does not count as a choice, so activated() is
                // emitted by hand to stand for the user's click.
                gain->setCurrentIndex(2);
                emit gain->activated(2);
            },
            Qt::QueuedConnection);
    }
    // The timeout is delivered directly, so everything the tick does is finished when this
    // returns.
    panel.tick();

    const auto calls = driver->calls("ZB7730_AD");
    QCOMPARE(calls.size(), conversions);
    for (const auto &call : calls)
        QCOMPARE(call.arguments[2], gainCode);
}

// Only the buttons, the gain selector and the timer have handlers: a click anywhere else changes
// nothing, idle or acquiring.
void TestForm1::clicksOnCaptionsTitleAndBackgroundDoNothing()
{
    Form1 form;
    Panel panel(form);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const auto clickEverywhereElse = [&] {
        for (QLabel *label : form.findChildren<QLabel *>())
            QTest::mouseClick(label, Qt::LeftButton);
        // The event is sent to the form itself, not to a control that may lie at that point.
        QTest::mouseClick(&form, Qt::LeftButton, {}, QPoint(300, 300));
        QTest::mouseDClick(&form, Qt::LeftButton, {}, QPoint(300, 300));
    };
    clickEverywhereElse();
    QVERIFY(!panel.timer->isActive());
    QVERIFY(panel.start->isEnabled() && panel.exit->isEnabled());

    QTest::mouseClick(panel.start, Qt::LeftButton);
    clickEverywhereElse();
    // The same clicks are repeated while acquiring, since a hidden handler could stop the timer or
    // unlock the buttons only in that state.
    QVERIFY(panel.timer->isActive());
    QVERIFY(!panel.start->isEnabled() && !panel.exit->isEnabled());
    QCOMPARE(form.gainCode(), std::int16_t(0));
    QCOMPARE(driver->callCount(), 0);
    QVERIFY(form.isVisible());
}

// The tests use widgets, so they need the full QApplication that this macro creates.
QTEST_MAIN(TestForm1)
#include "tst_form1.moc"
