/*
 * Returns the caption unchanged unless the board is simulated.
 */
#include "form1title.h"

namespace ui
{

QString form1Title(const QString &caption, bool simulatedBoard)
{
    return simulatedBoard ? caption + QStringLiteral("（模拟板卡）") : caption;
}

} // namespace ui
