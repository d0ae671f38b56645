#include "windowcolours.h"

#include <windows.h>

namespace ui
{

// The user's own desktop colour scheme.
QColor systemColour(int index)
{
    const DWORD bgr = GetSysColor(index);
    return QColor(int(GetRValue(bgr)), int(GetGValue(bgr)), int(GetBValue(bgr)));
}

} // namespace ui
