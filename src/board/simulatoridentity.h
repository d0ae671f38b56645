#pragma once

#include "driverlibrary.h"

namespace board
{

// Whether `library`, once loaded, is the simulated board: it exports ZB7730_IsSimulator and that
// says nonzero. A maker's driver has no such entry point.
bool isSimulatedBoard(const DriverLibrary &library);

} // namespace board
