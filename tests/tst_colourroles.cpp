// Each control takes the system colour role that the drawing gives it, checked under a scheme in
// which every role has its own colour (distinctsystemcolours.cpp stands in for the platform's):
// in the palette, and in the pixels that each control draws in each style the program runs with.

#include "form1.h"
#include "windowcolours.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionComboBox>
#include <QtTest>

namespace
{

QColor role(ui::SystemColour colour)
{
    return ui::systemColour(int(colour));
}

const QColor LightGreen(0xC0, 0xFF, 0xC0);

// The colour that fills most of a picture: a control's background, around its text.
QColor mostCommonColour(const QImage &image)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb most = 0;
    for (auto count = counts.cbegin(); count != counts.cend(); ++count)
        if (count.value() > counts.value(most))
            most = count.key();
    return QColor(most);
}

// The part of the window's picture where `control` lies.
QImage where(const QImage &window, const QWidget &control)
{
    const qreal scale = window.devicePixelRatio();
    const QRect area = control.geometry();
    return window.copy(QRect(area.topLeft() * scale, area.size() * scale));
}

// The middle of a closed drop-down list's field, beside its button, in device pixels.
QPoint fieldMiddle(const QComboBox &list, qreal scale)
{
    QStyleOptionComboBox option;
    option.initFrom(&list);
    const QRect field = list.style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                     QStyle::SC_ComboBoxEditField, &list);
    return field.center() * scale;
}

} // namespace

class TestColourRoles : public QObject
{
    Q_OBJECT

private slots:
    void eachControlTakesItsOwnRole();
    void theWindowIsPaintedInItsRoles();
    void eachFieldIsDrawnInItsColour_data();
    void eachFieldIsDrawnInItsColour();
};

void TestColourRoles::eachControlTakesItsOwnRole()
{
    using ui::SystemColour;
    Form1 form;
    QCOMPARE(form.palette().color(QPalette::Window), role(SystemColour::InactiveCaptionText));

    // The 32 channel captions and the gain caption.
    const auto captions = form.findChildren<QLabel *>(QStringLiteral("Label2"));
    QCOMPARE(captions.size(), 33);
    for (const QLabel *caption : captions) {
        QVERIFY(caption->autoFillBackground());
        QCOMPARE(caption->palette().color(QPalette::Window), role(SystemColour::ActiveBorder));
        QCOMPARE(caption->palette().color(QPalette::WindowText), role(SystemColour::ButtonText));
    }

    const auto *title = form.findChild<QLabel *>(QStringLiteral("Label7"));
    QVERIFY(title->autoFillBackground());
    QCOMPARE(title->palette().color(QPalette::Window), role(SystemColour::ButtonFace));
    QCOMPARE(title->palette().color(QPalette::WindowText), role(SystemColour::ButtonText));

    const auto boxes = form.findChildren<QLineEdit *>();
    QCOMPARE(boxes.size(), 32);
    for (const QLineEdit *box : boxes) {
        QCOMPARE(box->palette().color(QPalette::Base), LightGreen);
        QCOMPARE(box->palette().color(QPalette::Text), role(SystemColour::WindowText));
    }

    const auto *gain = form.findChild<QComboBox *>(QStringLiteral("Combo1"));
    QCOMPARE(gain->palette().color(QPalette::Base), LightGreen);
    QCOMPARE(gain->palette().color(QPalette::Text), role(SystemColour::WindowFrame));
    QCOMPARE(gain->palette().color(QPalette::ButtonText), role(SystemColour::WindowFrame));
}

void TestColourRoles::theWindowIsPaintedInItsRoles()
{
    using ui::SystemColour;
    Form1 form;
    const QImage image = form.grab().toImage();
    const qreal scale = image.devicePixelRatio();
    const auto at = [&](int x, int y) {
        return QColor(image.pixel(qRound(x * scale), qRound(y * scale)));
    };
    QCOMPARE(at(300, 300), role(SystemColour::InactiveCaptionText)); // the background
    QCOMPARE(at(300, 8), role(SystemColour::WindowText));            // Line3
    QCOMPARE(at(16, 300), role(SystemColour::WindowText));           // Line18
    QCOMPARE(at(41, 78), role(SystemColour::ActiveBorder));          // channel 0's caption
    QCOMPARE(at(60, 89), LightGreen);                                // inside channel 0's box
}

// The program's style on Linux, and the one it has on Windows, where it ships no style of its own.
void TestColourRoles::eachFieldIsDrawnInItsColour_data()
{
    QTest::addColumn<QString>("style");
    // Fusion draws the opened list as a menu, in the menu's colours; the Windows style draws it in
    // the selector's own.
    QTest::addColumn<bool>("listInTheSelectorsColours");
    QTest::newRow("fusion") << QStringLiteral("fusion") << false;
    QTest::newRow("windows") << QStringLiteral("windows") << true;
}

// What a user sees inside each field: the readout boxes light green, the captions and the title
// in their roles, and the gain selector's field light green as the style draws a light green
// one. Some styles draw the selector's field from another role than a box's, and its opened list
// from yet another.
void TestColourRoles::eachFieldIsDrawnInItsColour()
{
    using ui::SystemColour;
    QFETCH(QString, style);
    QFETCH(bool, listInTheSelectorsColours);
    const QString original = QApplication::style()->objectName();
    QApplication::setStyle(QStyleFactory::create(style));
    const auto restore = qScopeGuard([&] { QApplication::setStyle(original); });
    QCOMPARE(QApplication::style()->objectName(), style);

    Form1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QImage window = form.grab().toImage();

    const auto boxes = form.findChildren<QLineEdit *>();
    QCOMPARE(boxes.size(), 32);
    for (const QLineEdit *box : boxes) {
        const QImage image = where(window, *box);
        QVERIFY2(QColor(image.pixel(image.width() / 2, image.height() / 2)) == LightGreen,
                 qPrintable(box->objectName()));
    }
    const auto captions = form.findChildren<QLabel *>(QStringLiteral("Label2"));
    QCOMPARE(captions.size(), 33);
    for (const QLabel *caption : captions)
        QVERIFY2(mostCommonColour(where(window, *caption)) == role(SystemColour::ActiveBorder),
                 qPrintable(caption->text()));
    const auto *title = form.findChild<QLabel *>(QStringLiteral("Label7"));
    QCOMPARE(mostCommonColour(where(window, *title)), role(SystemColour::ButtonFace));

    // A list of the same size and font whose every colour is light green, drawn by the same
    // style: the field's colour, whichever role the style takes it from.
    auto *gain = form.findChild<QComboBox *>(QStringLiteral("Combo1"));
    QComboBox lightGreen;
    QPalette everyRole;
    for (int r = 0; r < QPalette::NColorRoles; ++r)
        everyRole.setColor(QPalette::ColorRole(r), LightGreen);
    lightGreen.setPalette(everyRole);
    lightGreen.setFont(gain->font());
    lightGreen.resize(gain->size());
    const QImage expected = lightGreen.grab().toImage();
    const QPoint middle = fieldMiddle(*gain, window.devicePixelRatio());
    const QColor field(where(window, *gain).pixel(middle));
    QCOMPARE(field, QColor(expected.pixel(middle)));
    QVERIFY2(field.green() > field.red() && field.green() > field.blue(), qPrintable(field.name()));

    if (!listInTheSelectorsColours)
        return;
    gain->showPopup();
    QWidget *list = gain->view()->viewport();
    QTRY_VERIFY(list->isVisible());
    QCOMPARE(mostCommonColour(list->grab().toImage()), LightGreen);
    gain->hidePopup();
}

QTEST_MAIN(TestColourRoles)
#include "tst_colourroles.moc"
