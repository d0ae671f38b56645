/*
 * Builds the window's controls from tables of twip coordinates, names and captions, and paints its
 * frame lines. buildForm1 sets up the fonts and the form, makes the controls as children that the
 * form owns and deletes, and then links the tab order by looking them up by name. It returns plain
 * pointers to the controls its caller works with, the readout boxes indexed by channel; connecting
 * signals, filling the gain selector and starting the timer are left to that caller.
 * paintFrameLines works apart from this, from its own table, at each paint.
 */
#include "form1layout.h"

#include "windowcolours.h"

#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <cmath>

namespace ui
{

namespace
{

constexpr int TwipsPerPixel = 15; // 1440 twips an inch at 96 dots per inch

// Client area of Form1 on the screen, and its caption.
constexpr TwipRect Form1ClientArea{3165, 450, 9420, 10500};
const char *const Form1Caption = "TORVA-5820光隔数据采集板测试软件";

// Colours: 0x00BBGGRR fixed, or a system colour role.
constexpr std::uint32_t WindowBackground = systemColourValue(SystemColour::InactiveCaptionText);
// Blue C0, green FF and red C0, with blue in the higher byte.
constexpr std::uint32_t LightGreen = 0x00C0FFC0;
constexpr std::uint32_t CaptionBackground = systemColourValue(SystemColour::ActiveBorder);
constexpr std::uint32_t ButtonFace = systemColourValue(SystemColour::ButtonFace);
constexpr std::uint32_t ButtonText = systemColourValue(SystemColour::ButtonText);
constexpr std::uint32_t WindowText = systemColourValue(SystemColour::WindowText);
constexpr std::uint32_t WindowFrame = systemColourValue(SystemColour::WindowFrame);

// Held as UTF-8 bytes, like the captions, and decoded with QString::fromUtf8 at each use.
// QLatin1String serves only the ASCII object names; it would turn these bytes into wrong
// characters.
const char *const SongTypeface = "宋体";
constexpr double DefaultFontPoints = 9;

// A row's place in ReadoutGrid is its channel number. The box names skip Text17, Text18 and Text21
// to Text24, so a name cannot be worked out from the channel. Positions are in twips from the
// client area's top left corner.
struct ReadoutCell {
    const char *box;
    int boxLeft;
    int boxTop;
    const char *caption;
    int captionLeft;
    int captionTop;
};

constexpr int ReadoutBoxWidth = 615;
constexpr int ReadoutBoxHeight = 285;
constexpr int ChannelCaptionWidth = 615;
// A caption at 960 ends at 1215, while its box starts at 1200: an overlap of 15 twips, or one
// pixel, in each of the four rows.
constexpr int ChannelCaptionHeight = 255;

// clang-format off
constexpr ReadoutCell ReadoutGrid[acquisition::ChannelCount] = {
    {"Text1",   600, 1200, "通道00",  600,  960}, {"Text2",  1457, 1200, "通道01", 1455,  960},
    {"Text3",  2314, 1200, "通道02", 2310,  960}, {"Text4",  3171, 1200, "通道03", 3165,  960},
    {"Text5",  4028, 1200, "通道04", 4035,  960}, {"Text6",  4885, 1200, "通道05", 4890,  960},
    {"Text7",  5742, 1200, "通道06", 5745,  960}, {"Text8",  6600, 1200, "通道07", 6600,  960},
    {"Text9",   600, 1920, "通道08",  600, 1680}, {"Text10", 1457, 1920, "通道09", 1457, 1680},
    {"Text11", 2314, 1920, "通道10", 2314, 1680}, {"Text12", 3171, 1920, "通道11", 3171, 1680},
    {"Text13", 4028, 1920, "通道12", 4028, 1680}, {"Text14", 4885, 1920, "通道13", 4885, 1680},
    {"Text15", 5742, 1920, "通道14", 5742, 1680}, {"Text16", 6600, 1920, "通道15", 6600, 1680},
    {"Text19",  600, 2640, "通道16",  600, 2400}, {"Text20", 1457, 2640, "通道17", 1455, 2400},
    {"Text25", 2314, 2640, "通道18", 2310, 2400}, {"Text26", 3171, 2640, "通道19", 3165, 2400},
    {"Text27", 4028, 2640, "通道20", 4035, 2400}, {"Text28", 4885, 2640, "通道21", 4890, 2400},
    {"Text29", 5742, 2640, "通道22", 5745, 2400}, {"Text30", 6600, 2640, "通道23", 6600, 2400},
    {"Text31",  600, 3360, "通道24",  600, 3120}, {"Text32", 1457, 3360, "通道25", 1455, 3120},
    {"Text33", 2314, 3360, "通道26", 2280, 3120}, {"Text34", 3171, 3360, "通道27", 3120, 3120},
    {"Text35", 4028, 3360, "通道28", 4035, 3120}, {"Text36", 4885, 3360, "通道29", 4890, 3120},
    {"Text37", 5742, 3360, "通道30", 5745, 3120}, {"Text38", 6600, 3360, "通道31", 6600, 3120},
};
// clang-format on

struct ButtonRow {
    // The object name, by which FocusOrder finds the button; it must match the entry there.
    const char *name;
    const char *caption;
    TwipRect rect;
    double fontPoints;
};

// Start and Stop reach from 5760 to 6135 twips, between the horizontal frame lines at 5640 and
// 6240. Exit, from 9960 to 10335, lies below the lowest line at 9720.
constexpr ButtonRow StartButton{"Command1", "开始", {2160, 5760, 1335, 375}, 14.25};
constexpr ButtonRow StopButton{"Command9", "停止", {5760, 5760, 1095, 375}, 14.25};
constexpr ButtonRow ExitButton{"Command7", "退出", {3720, 9960, 1575, 375}, 15};

constexpr TwipRect TitleRect{360, 240, 1215, 375};
constexpr double TitleFontPoints = 14.25;
// The gain caption and selector both reach from 8040 to 9015 twips across, inside the vertical
// frame lines at 7800 and 9120, and end above the line at 1680.
constexpr TwipRect GainCaptionRect{8040, 600, 975, 255};
constexpr double GainCaptionFontPoints = 12;
constexpr TwipRect GainSelectorRect{8040, 1080, 975, 300};

// Two end points in twips, in either direction. Some lie above the client area, with a negative y.
struct FrameLine {
    int x1;
    int y1;
    int x2;
    int y2;
};

// Line1 to Line19, in order.
// clang-format off
constexpr FrameLine FrameLines[] = {
    { 240, -360,  240, 3960}, { 240, 3960, 9120, 3960}, { 240,  120, 9120,  120},
    { 240, 6240, 9120, 6240}, { 240, 6480,  240, 8160}, {9120, 8160,  240, 8160},
    {9120, 6480, 9120, 8160}, { 240, 6480, 9120, 6480}, { 240, 8280, 9120, 8280},
    { 240, 9720, 9120, 9720}, { 240, 8280,  240, 9720}, {9120, 8280, 9120, 9720},
    {9120, -480, 9120, 3960}, {7800, -120, 7800, 3960}, {7800, 1680, 9120, 1680},
    { 240, 5640, 9120, 5640}, { 240, 3960, 7800, 3960}, { 240, 3960,  240, 6240},
    {9120, 3960, 9120, 6240},
};
// clang-format on

// Tab order by object name; the tab chain wraps from the last to the first.
constexpr const char *FocusOrder[] = {
    "Text3",  "Text4",  "Text5",  "Text7",  "Text8",  "Text9",  "Text11",   "Text12",   "Text13",
    "Text15", "Text16", "Text14", "Text10", "Text6",  "Text2",  "Command9", "Command7", "Command1",
    "Combo1", "Text1",  "Text19", "Text20", "Text25", "Text26", "Text27",   "Text28",   "Text29",
    "Text30", "Text31", "Text32", "Text33", "Text34", "Text35", "Text36",   "Text37",   "Text38",
};
// Also the first name in FocusOrder, so tabbing from the start goes through that list in order.
constexpr const char *InitialFocus = "Text3";

// Song-style faces, then any CJK face, stand in where the platform has no "宋体".
void registerSongSubstitutes()
{
    // Qt keeps substitutions for the whole application by family name and tries them in the order
    // given, so the closest faces come first.
    QFont::insertSubstitutions(
        QString::fromUtf8(SongTypeface),
        {QStringLiteral("SimSun"), QStringLiteral("NSimSun"), QStringLiteral("AR PL UMing CN"),
         QStringLiteral("Noto Serif CJK SC"), QStringLiteral("WenQuanYi Zen Hei")});
}

QFont songFont(double points)
{
    QFont font(QString::fromUtf8(SongTypeface));
    // The floating-point setter keeps sizes such as 14.25, which an integer size could not hold.
    font.setPointSizeF(points);
    font.setWeight(QFont::Normal);
    return font;
}

void setColours(QWidget &widget, QPalette::ColorRole background, std::uint32_t backgroundColour,
                QPalette::ColorRole foreground, std::uint32_t foregroundColour)
{
    // Starts from the widget's own palette so that its other roles stay as they are. Each setColor
    // call covers the active, inactive and disabled groups, so the two colours do not depend on
    // the window having focus.
    QPalette palette = widget.palette();
    palette.setColor(background, resolveColour(backgroundColour));
    palette.setColor(foreground, resolveColour(foregroundColour));
    widget.setPalette(palette);
}

// Every caption, the 32 channel captions and the gain caption, is a member of one control group
// in the drawing, so all of them share the name "Label2"; none is ever referred to alone.
QLabel *addCaption(QWidget &form, const QString &text, const TwipRect &rect)
{
    auto *caption = new QLabel(text, &form);
    caption->setObjectName(QStringLiteral("Label2"));
    caption->setGeometry(twipsToPixels(rect));
    caption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A child label fills no background by default, so without this the background colour set
    // below would not show.
    caption->setAutoFillBackground(true);
    setColours(*caption, QPalette::Window, CaptionBackground, QPalette::WindowText, ButtonText);
    return caption;
}

QPushButton *addButton(QWidget &form, const ButtonRow &row)
{
    auto *button = new QPushButton(QString::fromUtf8(row.caption), &form);
    button->setObjectName(QLatin1String(row.name));
    button->setGeometry(twipsToPixels(row.rect));
    button->setFont(songFont(row.fontPoints));
    // A plain window has no default button: Enter and Esc press nothing.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

} // namespace

// Rounds to the nearest pixel: 1457 twips are 97.13 pixels, which gives 97. floor keeps this true
// below zero, where the cast alone would cut towards zero: -10 twips give -1, not 0.
int twipsToPixels(int twips)
{
    return int(std::floor(double(twips) / TwipsPerPixel + 0.5));
}

QRect twipsToPixels(const TwipRect &rect)
{
    const int left = twipsToPixels(rect.left);
    const int top = twipsToPixels(rect.top);
    // The edges are rounded and the size is their difference, so rectangles that meet in twips
    // also meet in pixels. A box at 4028, 615 wide, has its edges at 269 and 310 and is 41 pixels
    // wide.
    return QRect(left, top, twipsToPixels(rect.left + rect.width) - left,
                 twipsToPixels(rect.top + rect.height) - top);
}

Form1Controls buildForm1(QWidget &form)
{
    Form1Controls controls;

    registerSongSubstitutes();
    form.setObjectName(QStringLiteral("Form1"));
    form.setWindowTitle(QString::fromUtf8(Form1Caption));
    // setGeometry leaves out the window's frame, so this is the client area alone: 628 by 700
    // pixels at (211, 30).
    form.setGeometry(twipsToPixels(Form1ClientArea));
    // Controls given no font of their own, such as the readout boxes and channel captions, inherit
    // this one.
    form.setFont(songFont(DefaultFontPoints));
    form.setAutoFillBackground(true);
    setColours(form, QPalette::Window, WindowBackground, QPalette::WindowText, WindowText);

    auto *title = new QLabel(QStringLiteral("电压采集"), &form);
    title->setObjectName(QStringLiteral("Label7"));
    title->setGeometry(twipsToPixels(TitleRect));
    title->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    title->setFont(songFont(TitleFontPoints));
    title->setAutoFillBackground(true);
    setColours(*title, QPalette::Window, ButtonFace, QPalette::WindowText, ButtonText);

    for (int channel = 0; channel < acquisition::ChannelCount; ++channel) {
        const ReadoutCell &cell = ReadoutGrid[channel];
        QLabel *caption = addCaption(
            form, QString::fromUtf8(cell.caption),
            {cell.captionLeft, cell.captionTop, ChannelCaptionWidth, ChannelCaptionHeight});
        // Made after its caption, because Qt stacks later siblings on top: the box must cover the
        // caption where they overlap, not the other way round.
        auto *box = new QLineEdit(&form);
        box->setObjectName(QLatin1String(cell.box));
        box->setGeometry(
            twipsToPixels(TwipRect{cell.boxLeft, cell.boxTop, ReadoutBoxWidth, ReadoutBoxHeight}));
        box->setAlignment(Qt::AlignLeft);
        setColours(*box, QPalette::Base, LightGreen, QPalette::Text, WindowText);
        // The box lies over the lowest twips of its caption; the caption also names it for
        // assistive tools.
        caption->setBuddy(box);
        // The index is what ties a channel to its box: Form1 writes channel c's reading to
        // readoutBoxes[c].
        controls.readoutBoxes[channel] = box;
    }

    QLabel *gainCaption = addCaption(form, QStringLiteral("增益选择"), GainCaptionRect);
    gainCaption->setFont(songFont(GainCaptionFontPoints));

    // Stays empty here; Form1::Form_Load adds the gains, in gain code order.
    controls.gainSelector = new QComboBox(&form);
    controls.gainSelector->setObjectName(QStringLiteral("Combo1"));
    controls.gainSelector->setEditable(false);
    controls.gainSelector->setGeometry(twipsToPixels(GainSelectorRect));
    // A selector that cannot be edited is usually drawn from the button roles and its drop-down
    // list from the base roles, so both pairs get the same colours.
    setColours(*controls.gainSelector, QPalette::Button, LightGreen, QPalette::ButtonText,
               WindowFrame);
    setColours(*controls.gainSelector, QPalette::Base, LightGreen, QPalette::Text, WindowFrame);
    gainCaption->setBuddy(controls.gainSelector);

    controls.startButton = addButton(form, StartButton);
    controls.stopButton = addButton(form, StopButton);
    controls.exitButton = addButton(form, ExitButton);

    // Only set up here, not started: ticks begin with the Start button.
    controls.timer = new QTimer(&form);
    controls.timer->setObjectName(QStringLiteral("Timer1"));
    // Ticks once a second on the second: the default coarse timer may drift by 5 %.
    controls.timer->setTimerType(Qt::PreciseTimer);
    controls.timer->setInterval(TimerIntervalMilliseconds);

    QWidget *previous = nullptr;
    for (const char *name : FocusOrder) {
        // findChild gives null for a name that no child has, so this loop must come after the last
        // control is made, and a control renamed above must be renamed in FocusOrder too.
        auto *widget = form.findChild<QWidget *>(QLatin1String(name));
        // Each call puts one widget right after another, so the pairs are linked from first to
        // last; the first name has nothing before it.
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
    // The window is not shown yet; Qt remembers the choice and gives the box focus once the window
    // becomes active.
    form.findChild<QWidget *>(QLatin1String(InitialFocus))->setFocus();

    return controls;
}

QVector<QLine> frameLines()
{
    QVector<QLine> lines;
    // Each end is rounded like a control's edge, which keeps lines and controls aligned: the first
    // line, from (240, -360) to (240, 3960), becomes (16, -24) to (16, 264).
    for (const FrameLine &line : FrameLines)
        lines.append(QLine(twipsToPixels(line.x1), twipsToPixels(line.y1), twipsToPixels(line.x2),
                           twipsToPixels(line.y2)));
    return lines;
}

void paintFrameLines(QPainter &painter)
{
    // One logical pixel wide, so the lines scale with the controls; parts above the client area
    // are clipped.
    painter.setPen(QPen(resolveColour(WindowText), 1));
    // Drawn on the form itself, so child controls cover any line that passes beneath them.
    painter.drawLines(frameLines());
}

} // namespace ui
