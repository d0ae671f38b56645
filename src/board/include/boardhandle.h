#pragma once

#include <cstdint>

// The open board's handle, for the whole run. Written only by the driver, through ZB7730_Open;
// passed unchanged to every later driver call and never interpreted.
extern std::int32_t BoardHandle;
