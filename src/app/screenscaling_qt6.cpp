#include "screenscaling.h"

#include <QGuiApplication>

// Qt 6 always scales; the exact factor is its default, kept here whatever the environment says.
void FollowScreenResolution()
{
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
}
