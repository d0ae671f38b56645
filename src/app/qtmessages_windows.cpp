#include "qtmessages.h"

#include "textoutput.h"

#include <QString>
#include <QtGlobal>

#include <windows.h>

namespace
{

QtMessageHandler qtOwnHandler = nullptr;

// Qt writes a message to a redirected standard error in the ANSI code page, which turns Chinese
// into bytes that are no UTF-8 in a file; through writeText it is UTF-8 there, UTF-16 in a
// console. With no standard error, Qt's own handler gives it to a debugger.
void writeMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
    if (!handle || handle == INVALID_HANDLE_VALUE) {
        qtOwnHandler(type, context, message);
        return;
    }
    board::writeText(stderr, qFormatLogMessage(type, context, message).toStdString() + '\n');
}

} // namespace

void WriteQtMessagesAsReports()
{
    qtOwnHandler = qInstallMessageHandler(writeMessage);
}
