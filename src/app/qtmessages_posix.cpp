#include "qtmessages.h"

// Qt writes its messages in the locale's encoding, UTF-8 here, as the reports are.
void WriteQtMessagesAsReports() {}
