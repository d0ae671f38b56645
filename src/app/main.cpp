#include "boarddriver.h"
#include "module1.h"
#include "qtmessages.h"
#include "qttranslation.h"
#include "runningmarker.h"
#include "screenscaling.h"
#include "terminationsignals.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>

int main(int argc, char *argv[])
{
    WriteQtMessagesAsReports();
    MarkProgramRunning();
    FollowScreenResolution();
    QApplication app(argc, argv);
    LoadQtTranslation();
    board::setDriverFailureHandler(ShowDriverFailure);
    CloseWindowsOnTerminationSignals();

    Main();

    // The program lives for as long as a window is open; without a board none was shown.
    const auto windows = QApplication::topLevelWidgets();
    if (std::none_of(windows.begin(), windows.end(), [](QWidget *w) { return w->isVisible(); }))
        return 0;
    return app.exec();
}
