#pragma once

#include <QColor>

#include <cstdint>

namespace ui
{

// A colour as the window's tables give it: 0x00BBGGRR is a fixed colour, 0x800000nn the system
// colour with index nn.
QColor resolveColour(std::uint32_t value);

// System colour `index` (6 window frame, 8 window text, 10 active border, 15 button face,
// 18 button text, 19 inactive caption text): the user's scheme on Windows, the Windows Classic
// scheme elsewhere (one source file each).
QColor systemColour(int index);

} // namespace ui
