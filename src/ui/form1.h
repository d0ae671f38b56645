#pragma once

#include "acquisitionpass.h"

#include <QWidget>

#include <array>
#include <cstdint>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTimer;

// The panel's one window: Start arms the one-second timer, each tick reads all 32 channels at the
// selected gain, Stop disarms it and empties the readouts, closing the window closes the board.
class Form1 : public QWidget
{
    Q_OBJECT

public:
    explicit Form1(QWidget *parent = nullptr);

    // Gain code 0..3 (gain 1, 2, 4, 8) that every pass hands to the driver.
    std::int16_t gainCode() const { return GainCode; }
    // The last raw code of each channel.
    const acquisition::ChannelSamples &sampleTable() const { return SampleTable; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void Command1_Click();
    void Combo1_Click();
    void Command7_Click();
    void Command9_Click();
    void Form_Load();
    void Form_Unload();
    void Timer1_Timer();

    void RunAcquisitionPass();

    std::int16_t GainCode = 0;
    acquisition::ChannelSamples SampleTable{};
    // Channel c's readout box is ReadoutBoxes[c].
    std::array<QLineEdit *, acquisition::ChannelCount> ReadoutBoxes{};

    QPushButton *Command1 = nullptr;
    QPushButton *Command7 = nullptr;
    QPushButton *Command9 = nullptr;
    QComboBox *Combo1 = nullptr;
    QTimer *Timer1 = nullptr;

    bool unloaded = false;
};
