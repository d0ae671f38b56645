#include "runningmarker.h"

#include <windows.h>

// A named mutex that the setup program and its uninstaller look for (TORVA_RUNNING_MUTEX, set by
// the build), in this session and, for other users' sessions, in the global namespace. The
// handles stay open until the program ends, when Windows closes them.
void MarkProgramRunning()
{
    CreateMutexW(nullptr, FALSE, TORVA_RUNNING_MUTEX);
    CreateMutexW(nullptr, FALSE, L"Global\\" TORVA_RUNNING_MUTEX);
}
