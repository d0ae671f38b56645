#pragma once
// The look of Form1 as data: every control and frame line in twips, built and drawn from these
// tables. Positions are the top-left corner relative to the client area.

#include "acquisitionpass.h"

#include <QLine>
#include <QRect>
#include <QVector>

#include <array>

class QComboBox;
class QLineEdit;
class QPainter;
class QPushButton;
class QTimer;
class QWidget;

namespace ui
{

struct TwipRect {
    int left;
    int top;
    int width;
    int height;
};

// Twips to logical pixels at 96 dots per inch (15 twips a pixel); Qt's high-DPI scaling maps
// logical pixels to the screen. Each edge is rounded to the nearest pixel, halves up, so
// neighbouring controls keep their spacing: 1457 twips gives 97.13 and so pixel 97.
int twipsToPixels(int twips);
QRect twipsToPixels(const TwipRect &rect);

// Timer1's period: one pass over the channels a second.
constexpr int TimerIntervalMilliseconds = 1000;

// The controls that the panel controller drives.
struct Form1Controls {
    std::array<QLineEdit *, acquisition::ChannelCount> readoutBoxes{};
    QComboBox *gainSelector = nullptr;
    QPushButton *startButton = nullptr;
    QPushButton *stopButton = nullptr;
    QPushButton *exitButton = nullptr;
    QTimer *timer = nullptr;
};

// Sets the window's caption, geometry, colours and font and creates all its controls, with their
// object names and focus order.
Form1Controls buildForm1(QWidget &form);

// The nineteen frame lines, Line1 to Line19, in pixels of the client area.
QVector<QLine> frameLines();

// Draws the frame lines onto the window's background.
void paintFrameLines(QPainter &painter);

} // namespace ui
