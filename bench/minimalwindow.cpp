// The reference for start-up time and memory: the least a Qt Widgets program with one window of
// the panel's size can do. With --chinese-caption it also shows one caption in the panel's Song
// face, which is what loading a Chinese typeface costs.
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QWidget>

#include <cstring>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("minimal"));
    window.setGeometry(211, 30, 628, 700);
    if (argc > 1 && std::strcmp(argv[1], "--chinese-caption") == 0) {
        QFont::insertSubstitutions(QStringLiteral("宋体"), {QStringLiteral("AR PL UMing CN"),
                                                            QStringLiteral("WenQuanYi Zen Hei")});
        auto *caption = new QLabel(QStringLiteral("通道00"), &window);
        caption->setFont(QFont(QStringLiteral("宋体"), 9));
    }
    window.show();
    return app.exec();
}
