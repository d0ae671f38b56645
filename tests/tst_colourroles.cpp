// Each control takes the system colour role that the drawing gives it, checked under a scheme in
// which every role has its own colour (distinctsystemcolours.cpp stands in for the platform's).

#include "form1.h"
#include "windowcolours.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

namespace
{

QColor role(ui::SystemColour colour)
{
    return ui::systemColour(int(colour));
}

const QColor LightGreen(0xC0, 0xFF, 0xC0);

} // namespace

class TestColourRoles : public QObject
{
    Q_OBJECT

private slots:
    void eachControlTakesItsOwnRole();
    void theWindowIsPaintedInItsRoles();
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

QTEST_MAIN(TestColourRoles)
#include "tst_colourroles.moc"
