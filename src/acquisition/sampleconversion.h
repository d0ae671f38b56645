#pragma once

#include <QString>

// The readout text of one stored sample: its low 12 bits as millivolts on the 0..10 V span, in
// plain decimal with the user's decimal separator ("0" to "9997.55859375", no unit).
QString FormatReadout(double sample);

// The millivolts of one stored sample: its low 12 bits on the 0..10 V span.
double SampleMillivolts(double sample);

// `millivolts` as a readout writes it: plain decimal with the user's decimal separator, at most
// 15 significant digits, never with an exponent. For figures made from readings, such as a mean.
QString FormatMillivolts(double millivolts);
