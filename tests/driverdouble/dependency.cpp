// A library that a driver double imports from, as a maker's driver may import a runtime of its
// own: the tests leave it out, so that the driver's imports cannot be resolved, and put it back
// as the report says.

#include "zb7730abi.h"

extern "C" ZB7730_EXPORT int ZB7730Dependency_Settle(int channel)
{
    return channel;
}
