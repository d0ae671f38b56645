#include "windowcolours.h"

// A desktop scheme in which every system colour has a colour of its own, linked into a test in
// place of the platform's: a control that took one role for another shows the wrong colour, which
// no real scheme's shared greys and blacks would reveal.
QColor ui::systemColour(int index)
{
    return QColor(10 * index, 255 - 10 * index, 100 + index);
}
