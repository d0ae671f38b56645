#pragma once

// Marks the program as running for as long as it runs, where the platform's setup programs look
// for such a mark before they replace or remove its files. Does nothing where none looks.
void MarkProgramRunning();
