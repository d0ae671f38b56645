#pragma once

#include <QString>

namespace ui
{

// The panel's title: the drawing's `caption`, followed on the simulated board by "（模拟板卡）"
// (simulated board), so that its readings are never taken for a real board's.
QString form1Title(const QString &caption, bool simulatedBoard);

} // namespace ui
