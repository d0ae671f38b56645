#include "windowcolours.h"

namespace ui
{

// Without Windows' colour scheme, the Windows Classic scheme stands in, the scheme this window was
// drawn for: grey faces and borders, black text and frame lines.
QColor systemColour(int index)
{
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
}

} // namespace ui
