#pragma once
// The board's gains, as the panel's selector and the reader's --gain name them. A gain's position
// in the list is the gain code that ZB7730_AD takes for it.

#include <array>
#include <cstdint>

namespace board
{

inline constexpr std::array<const char *, 4> Gains = {"1", "2", "4", "8"};
inline constexpr auto GainCodeCount = static_cast<std::int16_t>(Gains.size());

} // namespace board
