/*
 * Loops over the channels, reaching driver and display only through the caller's callbacks and
 * keeping no state between passes.
 */
#include "acquisitionpass.h"

#include "sampleconversion.h"

namespace acquisition
{

void RunAcquisitionPass(const ChannelReader &read, ChannelSamples &samples,
                        const ReadoutWriter &show)
{
    for (int channel = 0; channel < ChannelCount; ++channel) {
        samples[channel] = read(channel);
        // Only the low 12 bits are shown: code -1 stays -1 in samples but reads 9997.55859375.
        show(channel, FormatReadout(samples[channel]));
    }
}

void ReadAcquisitionPass(const ChannelReader &read, ChannelSamples &samples)
{
    for (int channel = 0; channel < ChannelCount; ++channel)
        samples[channel] = read(channel);
}

} // namespace acquisition
