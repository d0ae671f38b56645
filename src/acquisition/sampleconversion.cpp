#include "sampleconversion.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace
{

// Only the low 12 bits of a raw code carry the reading; the 4096 codes span 10000 mV, so one code
// is 10000 / 4096 = 2.44140625 mV (625 / 256). Every reading is a multiple of 1/256 mV with at most
// 8 decimals, which a double holds exactly.
constexpr std::int32_t CodeMask = 0xFFF;
constexpr std::int32_t FullSpanMillivolts = 10000;
constexpr double CodesPerSpan = 4096.0;

// Digits of the standard double-to-text conversion; a reading needs at most 12.
constexpr int SignificantDigits = 15;

// The user's decimal separator, looked up again only when the locale changes: asking the locale
// for it costs as much as the rest of a conversion. Readouts are formatted on the one
// user-interface thread, so a plain static serves; thread_local would cost a runtime call per
// conversion where, as with MinGW, thread-local storage is emulated.
const QString &decimalSeparator()
{
    static QLocale cachedLocale = QLocale::c();
    static QString cachedSeparator = QStringLiteral(".");
    const QLocale current;
    if (current != cachedLocale) {
        cachedLocale = current;
        cachedSeparator = current.decimalPoint();
    }
    return cachedSeparator;
}

} // namespace

double SampleMillivolts(double sample)
{
    // Samples are whole numbers, so rounding (ties to even) is exact.
    const auto code = static_cast<std::int32_t>(std::nearbyint(sample)) & CodeMask;
    const std::int32_t product = code * FullSpanMillivolts;
    return product / CodesPerSpan;
}

QString FormatMillivolts(double millivolts)
{
    char digits[512]; // room for the fixed form of the smallest double, to 15 significant digits
    const char *end = std::to_chars(digits, digits + sizeof digits, millivolts,
                                    std::chars_format::general, SignificantDigits)
                          .ptr;
    // A figure below 0.0001 comes out with an exponent: it is written out in full instead, to the
    // same significant digits, its trailing zeros dropped.
    if (const char *e = std::find(static_cast<const char *>(digits), end, 'e'); e != end) {
        int exponent = 0;
        std::from_chars(e + 1 + (e[1] == '+'), end, exponent);
        end = std::to_chars(digits, digits + sizeof digits, millivolts, std::chars_format::fixed,
                            SignificantDigits - 1 - exponent)
                  .ptr;
        while (end[-1] == '0')
            --end;
        if (end[-1] == '.')
            --end;
    }
    QString text = QString::fromLatin1(digits, static_cast<int>(end - digits));

    const QString &separator = decimalSeparator();
    if (separator != QLatin1String("."))
        text.replace(QLatin1Char('.'), separator);
    return text;
}

QString FormatReadout(double sample)
{
    return FormatMillivolts(SampleMillivolts(sample));
}
