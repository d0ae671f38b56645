#include "screenscaling.h"

#include <QGuiApplication>

// Qt 5 scales only when asked, and rounds the factor to a whole number by default.
void FollowScreenResolution()
{
    QGuiApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
}
