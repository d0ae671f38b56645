#include "windowcolours.h"

namespace ui
{

// Without Windows' colour scheme, the Windows Classic scheme stands in, the scheme this window was
// drawn for: grey faces and borders, black text and frame lines.
QColor systemColour(int index)
{
    switch (SystemColour(index)) {
    case SystemColour::WindowFrame:
    case SystemColour::WindowText:
    case SystemColour::ButtonText:
        return QColor(0x00, 0x00, 0x00);
    case SystemColour::ActiveBorder:
    case SystemColour::ButtonFace:
    case SystemColour::InactiveCaptionText:
        return QColor(0xD4, 0xD0, 0xC8);
    }
    return QColor(0x80, 0x80, 0x80);
}

} // namespace ui
