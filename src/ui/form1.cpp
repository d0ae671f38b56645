#include "form1.h"

#include "boarddriver.h"
#include "boardhandle.h"
#include "form1layout.h"
#include "gains.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

namespace
{

using ui::TimerIntervalMilliseconds;

} // namespace

Form1::Form1(QWidget *parent) : QWidget(parent)
{
    const ui::Form1Controls controls = ui::buildForm1(*this);
    ReadoutBoxes = controls.readoutBoxes;
    Command1 = controls.startButton;
    Command7 = controls.exitButton;
    Command9 = controls.stopButton;
    Combo1 = controls.gainSelector;
    Timer1 = controls.timer;

    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    // `activated` comes only from the user's choice, by mouse or keyboard, never from filling the
    // list.
    connect(Combo1, QOverload<int>::of(&QComboBox::activated), this, &Form1::Combo1_Click);
    connect(Command7, &QPushButton::clicked, this, &Form1::Command7_Click);
    connect(Command9, &QPushButton::clicked, this, &Form1::Command9_Click);
    connect(Timer1, &QTimer::timeout, this, &Form1::Timer1_Timer);

    Form_Load();
}

void Form1::Command1_Click()
{
    Command1->setEnabled(false);
    Command7->setEnabled(false);
    Timer1->setInterval(TimerIntervalMilliseconds);
    Timer1->start();
}

void Form1::Combo1_Click()
{
    const auto position = static_cast<std::int16_t>(Combo1->currentIndex());
    // The selector's items are the board's gains, so an item's position is its gain code.
    if (position >= 0 && position < board::GainCodeCount)
        GainCode = position;
}

void Form1::Command7_Click()
{
    close();
}

void Form1::Command9_Click()
{
    Timer1->stop();
    Command1->setEnabled(true);
    Command7->setEnabled(true);
    for (QLineEdit *box : ReadoutBoxes)
        box->setText(QString());
}

void Form1::Form_Load()
{
    Timer1->stop();
    Timer1->setInterval(TimerIntervalMilliseconds);
    for (const char *item : board::Gains)
        Combo1->addItem(QLatin1String(item));
    // Adding the first item selects it; the list starts with nothing chosen.
    Combo1->setCurrentIndex(-1);
}

void Form1::Form_Unload()
{
    board::ZB7730_Close(BoardHandle);
    // The timer goes with the window: no tick may follow the close.
    Timer1->stop();
}

void Form1::Timer1_Timer()
{
    // A pass holds the event loop for as long as its 32 conversions take. When it returns, the
    // next tick may already be due, and Qt can deliver it before the clicks that arrived during
    // the pass. So a tick first lets waiting input through: after a Stop or close among it
    // (Timer1 stopped) no pass runs, and a gain chosen applies to this pass. Qt does not deliver
    // this timer's event again while this handler runs, so the tick cannot re-enter itself.
    QCoreApplication::processEvents();
    if (!Timer1->isActive())
        return;
    RunAcquisitionPass();
}

void Form1::RunAcquisitionPass()
{
    acquisition::RunAcquisitionPass(
        [this](int channel) { return board::ZB7730_AD(BoardHandle, channel, GainCode); },
        SampleTable,
        [this](int channel, const QString &text) {
            QLineEdit *box = ReadoutBoxes[channel];
            box->setText(text);
            // A reading wider than its box shows its leading digits, not its last ones.
            box->setCursorPosition(0);
        });
}

void Form1::closeEvent(QCloseEvent *event)
{
    // Exit and the close box both arrive here; the board is closed on the first close only.
    if (!unloaded) {
        unloaded = true;
        Form_Unload();
    }
    event->accept();
}

void Form1::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    ui::paintFrameLines(painter);
}
