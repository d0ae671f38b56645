#pragma once

// Has Qt's own messages (its warnings) written to standard error as the program's reports are,
// in the encoding the program promises for its output.
void WriteQtMessagesAsReports();
