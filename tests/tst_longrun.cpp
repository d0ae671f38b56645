// A long acquisition in-process: under the sanitizer build, AddressSanitizer and LeakSanitizer
// watch 100,000 passes for bad accesses and leaks.
#include "driverdoublecontrol.h"
#include "form1.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

class TestLongRun : public QObject
{
    Q_OBJECT

private slots:
    void hundredThousandPasses();
};

void TestLongRun::hundredThousandPasses()
{
    constexpr int Passes = 100000;
    DriverDoubleControl driver;
    QVERIFY(driver.openBoard());
    driver.setRecording(false);

    // Hidden, so that the run measures the passes rather than 100,000 repaints.
    auto *form = new Form1;
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
    auto *timer = form->findChild<QTimer *>(QStringLiteral("Timer1"));
    auto *gain = form->findChild<QComboBox *>(QStringLiteral("Combo1"));

    for (int pass = 0; pass < Passes; ++pass) {
        if (pass % 1000 == 0) {
            gain->setCurrentIndex((pass / 1000) % 4);
            emit gain->activated(gain->currentIndex());
        }
        QMetaObject::invokeMethod(timer, "timeout");
    }

    // The double answers channel * 100 + gain * 10 + pass % 10 in the low 12 bits, and the last
    // pass ran at gain code 3. (The armed timer's own ticks add a pass a second to the count.)
    QCOMPARE((int(form->sampleTable()[31]) & 0xFFF) / 10, 313);
    QVERIFY(!form->findChild<QLineEdit *>(QStringLiteral("Text38"))->text().isEmpty());

    driver.setRecording(true);
    QVERIFY(form->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(driver.calls("ZB7730_Close").size(), 1);
}

QTEST_MAIN(TestLongRun)
#include "tst_longrun.moc"
