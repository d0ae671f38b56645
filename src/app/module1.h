#pragma once

#include <string>

// Start-up: opens the board, then shows the panel, or says that no board was found.
void Main();

// Shows a missing driver library or entry point to the user before the program ends.
void ShowDriverFailure(const std::string &report);
