#include "terminationsignals.h"

// Windows asks a program to end by sending its windows WM_CLOSE, which Qt delivers as a close
// event, the close box's path: nothing more is needed.
void CloseWindowsOnTerminationSignals() {}
