/*
 * Opens board 0 and builds the panel only on success; failures end in a modal box that blocks
 * until dismissed.
 */
#include "module1.h"

#include "applicationtitle.h"
#include "boarddriver.h"
#include "boardhandle.h"
#include "form1.h"
#include "form1title.h"

#include <QMessageBox>

void Main()
{
    if (board::ZB7730_Open(BoardHandle, 0) != 0) {
        auto *form = new Form1;
        // Closing must delete the form, since no pointer to it is kept here.
        form->setAttribute(Qt::WA_DeleteOnClose);
        // Asked only now because the simulator check needs an open board.
        form->setWindowTitle(ui::form1Title(form->windowTitle(), board::driverIsSimulated()));
        form->show();
        return;
    }
    QMessageBox notFound(QMessageBox::Information, QString::fromUtf8(ApplicationTitle),
                         QStringLiteral("没发现板卡!"), QMessageBox::Ok);
    notFound.exec();
}

void ShowDriverFailure(const std::string &report)
{
    QMessageBox failure(QMessageBox::Critical, QString::fromUtf8(ApplicationTitle),
                        QString::fromStdString(report), QMessageBox::Ok);
    failure.exec();
}
