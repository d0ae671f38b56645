/*
 * Splits colour values by their top bit into scheme lookups and fixed colours.
 */
#include "windowcolours.h"

namespace ui
{

namespace
{

constexpr std::uint32_t SystemColourFlag = 0x80000000u;

// Red is the lowest byte: 0x000000FF gives pure red.
QColor fromBgr(std::uint32_t bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

} // namespace

QColor resolveColour(std::uint32_t value)
{
    if (value & SystemColourFlag)
        return systemColour(int(value & 0xFF));
    return fromBgr(value);
}

} // namespace ui
