#pragma once
// The simulated board's complaints, written to standard error as the user's terminal or console
// shows them: as they are on Linux, through the console's own calls on a Windows console.

#include <string>

namespace simulated
{

// Writes `text`, UTF-8, whole to standard error.
void report(const std::string &text);

} // namespace simulated
