#pragma once

// Makes SIGTERM, SIGHUP and SIGINT close every window, as the close box does, so the board is
// closed and the program ends normally. Does nothing where the platform has no such signals.
void CloseWindowsOnTerminationSignals();
