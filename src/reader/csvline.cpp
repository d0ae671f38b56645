#include "csvline.h"

#include <cstdio>

namespace reader
{

std::string csvHeader()
{
    std::string header = "time";
    for (int channel = 0; channel < acquisition::ChannelCount; ++channel) {
        char name[8];
        std::snprintf(name, sizeof name, ",ch%02d", channel);
        header += name;
    }
    return header + '\n';
}

std::string csvLine(const QDateTime &time, const PassReadouts &readouts)
{
    // A local time with its offset spelt out ("+08:00"), which a local QDateTime leaves out.
    const QDateTime withOffset = time.toOffsetFromUtc(time.offsetFromUtc());
    std::string line = withOffset.toString(Qt::ISODateWithMs).toStdString();
    for (const QString &readout : readouts)
        line += ',' + readout.toStdString();
    return line + '\n';
}

} // namespace reader
