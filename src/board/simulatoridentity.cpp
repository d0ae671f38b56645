/*
 * Looks the export up as optional and calls it only when found, so its absence means false.
 */
#include "simulatoridentity.h"

#include "zb7730abi.h"

namespace board
{

bool isSimulatedBoard(const DriverLibrary &library)
{
    void *address = library.optionalEntryPoint("ZB7730_IsSimulator");
    if (!address)
        return false;
    return functionAt<ZB7730_IsSimulatorFn>(address)() != 0;
}

} // namespace board
