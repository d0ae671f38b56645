#include "runningmarker.h"

// Package managers here replace a running program's files safely: there is nothing to mark.
void MarkProgramRunning() {}
