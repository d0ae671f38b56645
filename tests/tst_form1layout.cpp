/*
 * Builds the window and compares it with positions tabled in twips, then checks its fonts,
 * colours, control kinds and painted lines. Boxes, buttons and the selector are found by object
 * name and captions by their text, so both must stay as the tables spell them. Each test function
 * makes its own Form1, so a change made by one cannot reach another. Most read properties of a
 * form that is never shown; the two that read pixels show it first, wait until it is exposed and
 * then grab it, working in logical pixels multiplied by the image's pixel ratio.
 */
#include "form1.h"
#include "form1layout.h"
#include "windowcolours.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRawFont>
#include <QtTest>

#include <cmath>

namespace
{

// The window as its designer gave it, in twips. Box lefts run on a pitch of 857 for columns 0 to
// 6, column 7 sits at 6600; caption lefts differ by row.
const int BoxTops[4] = {1200, 1920, 2640, 3360};
// Only the second row keeps to the pitch of the boxes. Elsewhere a caption can stand apart from
// its box: in the last row, column 2 has its caption at 2280 twips, pixel 152, and its box at
// 2314, pixel 154.
const int CaptionLefts[4][8] = {
    {600, 1455, 2310, 3165, 4035, 4890, 5745, 6600},
    {600, 1457, 2314, 3171, 4028, 4885, 5742, 6600},
    {600, 1455, 2310, 3165, 4035, 4890, 5745, 6600},
    {600, 1455, 2280, 3120, 4035, 4890, 5745, 6600},
};
// Indexed by channel. The numbers jump from Text16 to Text19 and from Text20 to Text25, so a name
// cannot be worked out from the channel: channel 16 is Text19 and channel 31 is Text38.
const char *const BoxNames[32] = {
    "Text1",  "Text2",  "Text3",  "Text4",  "Text5",  "Text6",  "Text7",  "Text8",
    "Text9",  "Text10", "Text11", "Text12", "Text13", "Text14", "Text15", "Text16",
    "Text19", "Text20", "Text25", "Text26", "Text27", "Text28", "Text29", "Text30",
    "Text31", "Text32", "Text33", "Text34", "Text35", "Text36", "Text37", "Text38",
};

// The frame lines Line1 to Line19 as drawn: (X1, Y1) to (X2, Y2) in twips.
const int FrameLineTwips[19][4] = {
    {240, -360, 240, 3960},   {240, 3960, 9120, 3960},  {240, 120, 9120, 120},
    {240, 6240, 9120, 6240},  {240, 6480, 240, 8160},   {9120, 8160, 240, 8160},
    {9120, 6480, 9120, 8160}, {240, 6480, 9120, 6480},  {240, 8280, 9120, 8280},
    {240, 9720, 9120, 9720},  {240, 8280, 240, 9720},   {9120, 8280, 9120, 9720},
    {9120, -480, 9120, 3960}, {7800, -120, 7800, 3960}, {7800, 1680, 9120, 1680},
    {240, 5640, 9120, 5640},  {240, 3960, 7800, 3960},  {240, 3960, 240, 6240},
    {9120, 3960, 9120, 6240},
};

// System colours as the Windows Classic scheme gives them, which stands in off Windows and which
// the Wine prefix of the Windows tests is set to.
const QColor ClassicFace(0xD4, 0xD0, 0xC8); // colours 10, 15 and 19
const QColor ClassicText(0x00, 0x00, 0x00); // colours 6, 8 and 18

// The pitch alone would put column 7 at 600 + 857 * 7 = 6599, one twip short of where it sits,
// hence the separate case.
int boxLeft(int column)
{
    return column < 7 ? 600 + 857 * column : 6600;
}

struct TwipBox {
    int left, top, width, height;
};

// Each edge in pixels lies within half a pixel of its exact position at 15 twips a pixel.
bool matchesTwips(const QRect &pixels, const TwipBox &twips)
{
    // Dividing by 15.0 keeps the fraction: 1457 twips is 97.13 pixels, so 97 passes and 98 fails.
    // A whole number of twips never lands on exactly half a pixel, so just one pixel value passes
    // for each edge.
    const auto near = [](int pixel, int twip) { return std::abs(pixel - twip / 15.0) <= 0.5; };
    // The far edges are left + width and top + height, because QRect::right() and bottom() give
    // one pixel less. Checking edges rather than sizes keeps the rounding of a position from
    // adding to that of a size.
    return near(pixels.left(), twips.left) && near(pixels.top(), twips.top) &&
           near(pixels.left() + pixels.width(), twips.left + twips.width) &&
           near(pixels.top() + pixels.height(), twips.top + twips.height);
}

QString describe(const QRect &r)
{
    return QStringLiteral("(%1, %2) %3 x %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Matches the whole text exactly and returns the first label found, or null when none reads so.
// The form keeps ownership of the label.
QLabel *captionReading(Form1 &form, const QString &text)
{
    for (QLabel *label : form.findChildren<QLabel *>())
        if (label->text() == text)
            return label;
    return nullptr;
}

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data supplies the rows for
// the slot named without that ending, so the two must be renamed together.
class TestForm1Layout : public QObject
{
    Q_OBJECT

private slots:

    void windowGeometryAndCaption();
    void controlsSitWhereTheyWereDrawn_data();
    void controlsSitWhereTheyWereDrawn();
    void channelZeroAtNinetySixDpi();
    void resizingMovesNothing();
    void noFrameLineTouchesAControl();
    void frameLinesEndWhereDrawn();
    void fonts();
    void coloursResolve();
    void controlKinds();
    void scaledWindowDrawsAtTheScale();
};

void TestForm1Layout::windowGeometryAndCaption()
{
    Form1 form;
    QCOMPARE(form.windowTitle(), QStringLiteral("TORVA-5820光隔数据采集板测试软件"));
    // geometry() leaves out the window frame, so 628 x 700 is the client area. The form has not
    // been shown, so no window manager has had a chance to move it.
    QCOMPARE(form.geometry(), QRect(211, 30, 628, 700));
    const Qt::WindowFlags flags = form.windowFlags();
    QVERIFY(!(flags & Qt::FramelessWindowHint));
    // No hint narrows the platform's own title bar: window menu, minimise, maximise and close.
    QVERIFY(!(flags & Qt::CustomizeWindowHint));
    // Equal minimum and maximum sizes would pin the window to one size even with an ordinary title
    // bar.
    QVERIFY(form.minimumSize() != form.maximumSize()); // sizable
}

// A row fills either the name or the caption and leaves the other empty, which tells the test how
// to look the control up. The 32 channels give two rows each and the other controls six, 70 in
// all.
void TestForm1Layout::controlsSitWhereTheyWereDrawn_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");

    // Channels run along the rows, eight to a row. Channel 10 is row 1, column 2: box Text11 at
    // left 600 + 857 * 2 = 2314 and top 1920, with its caption at top 1680.
    for (int channel = 0; channel < 32; ++channel) {
        const int row = channel / 8;
        const int column = channel % 8;
        QTest::addRow("box of channel %d", channel)
            << QString::fromLatin1(BoxNames[channel]) << QString() << boxLeft(column)
            << BoxTops[row] << 615 << 285;
        // Channel numbers are padded to two digits, so channel 5 reads 通道05. A caption starts 240
        // twips above its box but is 255 high, so the two share 15 twips, one pixel.
        QTest::addRow("caption of channel %d", channel)
            << QString() << QStringLiteral("通道%1").arg(channel, 2, 10, QLatin1Char('0'))
            << CaptionLefts[row][column] << BoxTops[row] - 240 << 615 << 255;
    }
    QTest::newRow("title") << QString() << QStringLiteral("电压采集") << 360 << 240 << 1215 << 375;
    QTest::newRow("gain caption") << QString() << QStringLiteral("增益选择") << 8040 << 600 << 975
                                  << 255;
    QTest::newRow("gain selector") << "Combo1" << QString() << 8040 << 1080 << 975 << 300;
    QTest::newRow("Start") << "Command1" << QString() << 2160 << 5760 << 1335 << 375;
    QTest::newRow("Stop") << "Command9" << QString() << 5760 << 5760 << 1095 << 375;
    QTest::newRow("Exit") << "Command7" << QString() << 3720 << 9960 << 1575 << 375;
}

void TestForm1Layout::controlsSitWhereTheyWereDrawn()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(int, left);
    QFETCH(int, top);
    QFETCH(int, width);
    QFETCH(int, height);

    Form1 form;
    QWidget *control =
        name.isEmpty() ? captionReading(form, caption) : form.findChild<QWidget *>(name);
    // A failed QVERIFY returns from the test, so a control that was not found is never
    // dereferenced below.
    QVERIFY(control);
    QVERIFY2(matchesTwips(control->geometry(), {left, top, width, height}),
             qPrintable(describe(control->geometry())));
}

void TestForm1Layout::channelZeroAtNinetySixDpi()
{
    Form1 form;
    // At 96 dpi a pixel is 1440 / 96 = 15 twips, so 600, 1200, 615 and 285 twips become 40, 80, 41
    // and 19.
    QCOMPARE(form.findChild<QLineEdit *>(QStringLiteral("Text1"))->geometry(),
             QRect(40, 80, 41, 19));
    QCOMPARE(captionReading(form, QStringLiteral("通道00"))->geometry(), QRect(40, 64, 41, 17));
    // Positions between pixels round to the nearest: 1457 twips is pixel 97.
    QCOMPARE(form.findChild<QLineEdit *>(QStringLiteral("Text2"))->geometry(),
             QRect(97, 80, 41, 19));
    // The box covers the lowest row of its caption.
    for (int channel = 0; channel < 32; ++channel) {
        QWidget *box = form.findChild<QLineEdit *>(QLatin1String(BoxNames[channel]));
        QLabel *label =
            captionReading(form, QStringLiteral("通道%1").arg(channel, 2, 10, QLatin1Char('0')));
        // QRect::bottom() is the last row inside the rectangle: for channel 0 the caption ends at
        // 64 + 17 - 1 = 80, the row where its box begins.
        QCOMPARE(label->geometry().bottom(), box->geometry().top());
        // Sibling widgets are stacked in the order of their parent's child list, later ones above.
        // Creating a box before its caption would let the caption cover the box's top border.
        QVERIFY(form.children().indexOf(box) > form.children().indexOf(label)); // box on top
        QCOMPARE(label->buddy(), box);
    }
}

void TestForm1Layout::resizingMovesNothing()
{
    Form1 form;
    QHash<QWidget *, QRect> before;
    // The geometries are taken before any resize. The search goes down into nested children too,
    // whose positions are relative to their own parents.
    for (QWidget *child : form.findChildren<QWidget *>())
        before.insert(child, child->geometry());
    // One size beyond the initial 628 x 700 and one below it, so that neither growing nor
    // shrinking may shift or stretch a child.
    form.resize(1200, 1000);
    form.resize(300, 200);
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QCOMPARE(it.key()->geometry(), it.value());
}

void TestForm1Layout::noFrameLineTouchesAControl()
{
    Form1 form;
    const QVector<QLine> lines = ui::frameLines();
    QCOMPARE(lines.size(), 19);
    for (const QLine &line : lines) {
        // Only a horizontal or vertical line can be tested as a rectangle one pixel thick, as is
        // done next.
        QVERIFY(line.dx() == 0 || line.dy() == 0);
        // QRect takes both corners as inside, so no end pixel is lost. A line drawn from right to
        // left, as Line6 is in the table above, needs normalized() before it can be intersected.
        const QRect span = QRect(line.p1(), line.p2()).normalized();
        for (QWidget *control : form.findChildren<QWidget *>())
            QVERIFY2(!control->geometry().intersects(span),
                     qPrintable(control->objectName() + QStringLiteral(" at ") +
                                describe(control->geometry())));
    }
    // Line1, Line13 and Line14 start above the client area; the rest lies inside it.
    QVERIFY(lines[0].y1() < 0 && lines[12].y1() < 0 && lines[13].y1() < 0);
}

void TestForm1Layout::frameLinesEndWhereDrawn()
{
    Form1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QImage image = form.grab().toImage();
    // The grabbed image is in device pixels while the positions here are logical ones, so each is
    // multiplied by this ratio before a pixel is read.
    const qreal scale = image.devicePixelRatio();
    const auto colourAt = [&](const QPoint &p) {
        return QColor(image.pixel(qRound(p.x() * scale), qRound(p.y() * scale)));
    };
    // Each line in pixels, the part above the client area cut off.
    QVector<QLine> lines;
    for (const auto &twips : FrameLineTwips) {
        // Rounds to the nearest pixel, below zero as well: Line1's top of -360 twips becomes -24.
        // The clamp to 0 then keeps the pixel reads inside the image, and Line1 is followed from
        // (16, 0) to (16, 264).
        const auto pixel = [](int t) { return int(std::floor(t / 15.0 + 0.5)); };
        lines.append(QLine(pixel(twips[0]), std::max(0, pixel(twips[1])), pixel(twips[2]),
                           std::max(0, pixel(twips[3]))));
    }
    const auto onSomeLine = [&](const QPoint &p) {
        for (const QLine &line : lines)
            if (QRect(line.p1(), line.p2()).normalized().contains(p))
                return true;
        return false;
    };
    for (int index = 0; index < lines.size(); ++index) {
        const QLine line = lines[index];
        const QString name = QStringLiteral("Line%1").arg(index + 1);
        // One pixel towards the second end: (-1, 0) for Line6, which runs leftwards, and (0, 1)
        // for a line drawn downwards.
        const QPoint step((line.dx() > 0) - (line.dx() < 0), (line.dy() > 0) - (line.dy() < 0));
        // Stopping one step past the second end includes that end in the check. The loop ends only
        // because each line is horizontal or vertical; a slanting one could step past its end
        // without meeting it.
        for (QPoint p = line.p1(); p != line.p2() + step; p += step)
            QVERIFY2(colourAt(p) == ClassicText, qPrintable(name));
        // Past each end that meets no other line lies the background: no line runs on.
        for (const QPoint &past : {line.p1() - step, line.p2() + step})
            if (past.y() >= 0 && !onSomeLine(past))
                QVERIFY2(colourAt(past) == ClassicFace,
                         qPrintable(QStringLiteral("%1 runs on to (%2, %3)")
                                        .arg(name)
                                        .arg(past.x())
                                        .arg(past.y())));
    }
}

void TestForm1Layout::fonts()
{
    Form1 form;
    // The controls with a font of their own. Sizes are compared through pointSizeF(), since 14.25
    // points would not survive as a whole number.
    const struct {
        QWidget *control;
        double points;
    } ownFonts[] = {
        {form.findChild<QWidget *>(QStringLiteral("Command1")), 14.25},
        {form.findChild<QWidget *>(QStringLiteral("Command9")), 14.25},
        {form.findChild<QWidget *>(QStringLiteral("Command7")), 15},
        {captionReading(form, QStringLiteral("增益选择")), 12},
        {captionReading(form, QStringLiteral("电压采集")), 14.25},
    };
    for (const auto &own : ownFonts) {
        QCOMPARE(own.control->font().family(), QStringLiteral("宋体"));
        QCOMPARE(own.control->font().pointSizeF(), own.points);
        QCOMPARE(own.control->font().weight(), QFont::Normal);
        QVERIFY(!own.control->font().italic() && !own.control->font().underline() &&
                !own.control->font().strikeOut());
    }
    // Where the face is missing, a Chinese face stands in for it.
    const QFont song = ownFonts[0].control->font();
    // family() gives the name that was asked for even if it is not installed. QRawFont resolves to
    // the face really used, so this shows whether the character has a glyph.
    QVERIFY(QRawFont::fromFont(song).supportsCharacter(QChar(0x901A))); // 通
    // One line of the window's default font fits a 255-twip (17 pixel) caption.
    QVERIFY(QFontMetrics(form.font()).height() <= 17);
    QVERIFY(QRawFont::fromFont(form.font()).supportsCharacter(QChar(0x901A)));
}

void TestForm1Layout::coloursResolve()
{
    // This value reads the same with red and blue swapped, so the next case is the one that
    // settles the byte order.
    QCOMPARE(ui::resolveColour(0x00C0FFC0), QColor(0xC0, 0xFF, 0xC0));
    QCOMPARE(ui::resolveColour(0x000000FF), QColor(0xFF, 0, 0)); // low byte is red
    // With the top bit set the low byte is a system colour number, not a shade: 0x80000008 is
    // colour 8 and 0x80000013 is colour 19.
    QCOMPARE(ui::resolveColour(0x80000008), ClassicText);
    QCOMPARE(ui::resolveColour(0x80000013), ClassicFace);
    QCOMPARE(ui::resolveColour(0x8000000A), ClassicFace);

    Form1 form;
    auto *box = form.findChild<QLineEdit *>(QStringLiteral("Text1"));
    QCOMPARE(box->palette().color(QPalette::Base), QColor(0xC0, 0xFF, 0xC0));
    QCOMPARE(box->palette().color(QPalette::Text), ClassicText);
    QCOMPARE(form.palette().color(QPalette::Window), ClassicFace);
}

void TestForm1Layout::controlKinds()
{
    Form1 form;
    // The search is recursive, so an editable combo box would add its inner line edit to this
    // count.
    QCOMPARE(form.findChildren<QLineEdit *>().size(), 32);
    // The 32 channel captions, the title and the gain caption.
    QCOMPARE(form.findChildren<QLabel *>().size(), 34);
    QCOMPARE(form.findChildren<QPushButton *>().size(), 3);
    QCOMPARE(form.findChildren<QComboBox *>().size(), 1);
    auto *gain = form.findChild<QComboBox *>(QStringLiteral("Combo1"));
    QVERIFY(!gain->isEditable()); // a list to pick from: no typing
    for (QLineEdit *box : form.findChildren<QLineEdit *>()) {
        QVERIFY(box->hasFrame());
        QVERIFY(!box->isReadOnly());
        QVERIFY(box->text().isEmpty());
        // Tests the horizontal flag alone and leaves the vertical alignment open, unlike the
        // labels below, which must match both.
        QVERIFY(box->alignment() & Qt::AlignLeft);
        QCOMPARE(box->maxLength(), 32767); // Qt's own ceiling: no limit of the window's
    }
    // Captions and the title: no border, text from the top-left corner.
    for (QLabel *label : form.findChildren<QLabel *>()) {
        QCOMPARE(label->frameShape(), QFrame::NoFrame);
        QCOMPARE(label->alignment(), Qt::AlignLeft | Qt::AlignTop);
    }
    const struct {
        const char *name;
        const char *caption;
    } buttons[] = {{"Command1", "开始"}, {"Command9", "停止"}, {"Command7", "退出"}};
    for (const auto &expected : buttons) {
        auto *button = form.findChild<QPushButton *>(QLatin1String(expected.name));
        QCOMPARE(button->text(), QString::fromUtf8(expected.caption));
        QVERIFY(button->isEnabled());
        QVERIFY(!button->isDefault() && !button->autoDefault());
    }
}

void TestForm1Layout::scaledWindowDrawsAtTheScale()
{
    Form1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QImage image = form.grab().toImage();
    const qreal scale = image.devicePixelRatio();
    // The ratio must come from QT_SCALE_FACTOR alone, so the test needs a screen whose own pixel
    // ratio is 1.
    QCOMPARE(scale, qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                        ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
                        : 1.0);
    // At a scale of 1.5 this is 942 x 1050.
    QCOMPARE(image.size(), QSize(qRound(628 * scale), qRound(700 * scale)));
    // Inside channel 0's box, on Line3 (y = 8) and on the background, at whatever scale.
    const auto pixel = [&](int x, int y) {
        return QColor(image.pixel(qRound(x * scale), qRound(y * scale)));
    };
    // The box covers x 40 to 80 and y 80 to 98, so this is its centre, well clear of the border.
    QCOMPARE(pixel(60, 89), QColor(0xC0, 0xFF, 0xC0));
    QCOMPARE(pixel(300, 8), ClassicText);
    // Row 300 lies between the frame lines at 264 and 376, below the last boxes and above the
    // buttons.
    QCOMPARE(pixel(300, 300), ClassicFace);
    // Line1 shows from the top edge down to Line3.
    QCOMPARE(pixel(16, 2), ClassicText);
}

// Widgets need a QApplication, which this main creates. The moc output is included afterwards
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestForm1Layout)
#include "tst_form1layout.moc"
