#include "windowcolours.h"

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace ui
{

namespace
{

constexpr std::uint32_t SystemColourFlag = 0x80000000u;

QColor fromBgr(std::uint32_t bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

} // namespace

QColor systemColour(int index)
{
#ifdef Q_OS_WIN
    return fromBgr(GetSysColor(index));
#else
    // Elsewhere the Windows Classic scheme stands in, the scheme this window was drawn for: grey
    // faces and borders, black text and frame lines.
    switch (index) {
    case 6:  // window frame
    case 8:  // window text
    case 18: // button text
        return QColor(0x00, 0x00, 0x00);
    case 10: // active border
    case 15: // button face
    case 19: // inactive caption text
        return QColor(0xD4, 0xD0, 0xC8);
    default:
        return QColor(0x80, 0x80, 0x80);
    }
#endif
}

QColor resolveColour(std::uint32_t value)
{
    if (value & SystemColourFlag)
        return systemColour(int(value & 0xFF));
    return fromBgr(value);
}

} // namespace ui
