// Writes the window's geometry, as the layout tables build it, to a JSON file in logical pixels
// (96 dots per inch): the whole-program tests, benchmarks and screenshots click and look where
// the window really is, with no copy of the tables of their own.
//   form1geometry OUTPUT.json

#include "applicationtitle.h"
#include "form1layout.h"

#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QWidget>

#include <cstdio>

namespace
{

QJsonArray rect(const QRect &r)
{
    return {r.x(), r.y(), r.width(), r.height()};
}

QJsonArray colour(const QColor &c)
{
    return {c.red(), c.green(), c.blue()};
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: form1geometry OUTPUT.json\n");
        return 64;
    }
    QWidget form;
    const ui::Form1Controls controls = ui::buildForm1(form);

    QJsonObject named;
    for (const QWidget *control : form.findChildren<QWidget *>()) {
        if (!control->objectName().isEmpty() && control->objectName() != QLatin1String("Label2"))
            named.insert(control->objectName(), rect(control->geometry()));
    }
    QJsonObject captions; // Label2 is a control array: its members are told apart by their text
    for (const QLabel *caption : form.findChildren<QLabel *>(QStringLiteral("Label2")))
        captions.insert(caption->text(), rect(caption->geometry()));
    QJsonArray boxes; // in channel order
    for (const QLineEdit *box : controls.readoutBoxes)
        boxes.append(rect(box->geometry()));
    QJsonArray lines;
    for (const QLine &line : ui::frameLines())
        lines.append(QJsonArray{line.x1(), line.y1(), line.x2(), line.y2()});

    const QJsonObject geometry{
        {QStringLiteral("caption"), form.windowTitle()},
        {QStringLiteral("applicationTitle"), QString::fromUtf8(ApplicationTitle)},
        {QStringLiteral("readoutBoxColour"),
         colour(controls.readoutBoxes[0]->palette().color(QPalette::Base))},
        {QStringLiteral("clientArea"), rect(form.geometry())},
        {QStringLiteral("controls"), named},
        {QStringLiteral("captions"), captions},
        {QStringLiteral("readoutBoxes"), boxes},
        {QStringLiteral("frameLines"), lines},
        {QStringLiteral("timerIntervalMilliseconds"), ui::TimerIntervalMilliseconds},
    };
    QFile output(QString::fromLocal8Bit(argv[1]));
    if (!output.open(QIODevice::WriteOnly) || output.write(QJsonDocument(geometry).toJson()) < 0) {
        std::fprintf(stderr, "form1geometry: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
