// torva5820-read: the board's 32 channels as CSV on standard output, for scripts and
// production-line checks, or with --check a board checked against a limits file. The same driver
// interface and acquisition pass as the panel.

#include "arguments.h"
#include "checkrun.h"
#include "exitstatus.h"
#include "readerhelp.h"
#include "readeroptions.h"
#include "readerrun.h"
#include "readingsoutput.h"
#include "report.h"
#include "systemlanguage.h"
#include "textoutput.h"

#include <QLocale>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

int main(int argc, char *argv[])
{
    const std::vector<std::string> arguments = reader::programArguments(argc, argv);
    std::string error;
    const auto options = reader::parseReaderArguments(arguments, error);
    if (!options) {
        reader::report(error);
        board::writeText(stderr, reader::helpPointer());
        return reader::StatusUsage;
    }
    if (options->help) {
        // Laid out at the terminal's width, or at 79 columns into a file or a pipe.
        board::writeText(stdout,
                         reader::readerUsage(SystemLanguageIsChinese(),
                                             reader::helpColumns(board::terminalColumns(stdout))));
        return 0;
    }
    if (options->version) {
        std::printf("torva5820-read %s\n", TORVA_VERSION);
        return 0;
    }
    // CSV stays machine-readable in every locale: a full stop between the digits.
    QLocale::setDefault(QLocale::c());
    // A check's limits file is read and checked first, so that a malformed one leaves an earlier
    // report in place and never opens the board.
    std::optional<reader::CheckInput> check;
    if (options->check) {
        int refused = 0;
        check = reader::readCheckInput(*options->check, refused);
        if (!check)
            return refused;
    }
    // The output file is opened before the board, so that a path that cannot be written to never
    // opens it; it is closed once the run is over.
    int refused = 0;
    const auto output = reader::ReadingsOutput::open(*options, refused);
    if (!output)
        return refused;
    return check ? reader::runCheck(*options, *output, *check, TORVA_VERSION)
                 : reader::runReader(*options, *output);
}
