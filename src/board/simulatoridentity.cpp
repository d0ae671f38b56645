#include "simulatoridentity.h"

#include "zb7730abi.h"

#include <cstring>

namespace board
{

bool isSimulatedBoard(const DriverLibrary &library)
{
    void *address = library.optionalEntryPoint("ZB7730_IsSimulator");
    if (!address)
        return false;
    ZB7730_IsSimulatorFn isSimulator;
    static_assert(sizeof isSimulator == sizeof address);
    std::memcpy(&isSimulator, &address, sizeof isSimulator);
    return isSimulator() != 0;
}

} // namespace board
