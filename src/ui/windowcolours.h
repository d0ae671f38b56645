#pragma once

#include <QColor>

#include <cstdint>

namespace ui
{

// The system colour roles that the window uses, by their Windows indices.
enum class SystemColour : int {
    WindowFrame = 6,
    WindowText = 8,
    ActiveBorder = 10,
    ButtonFace = 15,
    ButtonText = 18,
    InactiveCaptionText = 19,
};

// A colour as the window's tables give it: 0x00BBGGRR is a fixed colour, 0x800000nn the system
// colour with index nn.
QColor resolveColour(std::uint32_t value);

// The table value that stands for system colour `role`.
constexpr std::uint32_t systemColourValue(SystemColour role)
{
    return 0x80000000u | std::uint32_t(role);
}

// System colour `index`: the user's scheme on Windows, the Windows Classic scheme elsewhere (one
// source file each).
QColor systemColour(int index);

} // namespace ui
