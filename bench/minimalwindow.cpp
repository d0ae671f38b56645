// The reference for start-up time and memory: the least a Qt Widgets program with one window of
// the panel's size can do.
#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("minimal"));
    window.setGeometry(211, 30, 628, 700);
    window.show();
    return app.exec();
}
