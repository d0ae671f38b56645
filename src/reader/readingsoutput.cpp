/*
 * Opens the stream that a run's readings go to and pairs it with the words that messages use for
 * it. open() first gets a file handle, then compares the file's present ends with the lines this
 * run would write, and only then gives the handle to an object whose destructor closes it. A
 * refusal on the way is reported here, and the caller gets an empty optional and an exit status.
 */
#include "readingsoutput.h"

#include "appendcheck.h"
#include "exitstatus.h"
#include "report.h"
#include "textoutput.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

namespace reader
{

namespace
{

// `path` in full, in the system's own form.
std::string fullPath(const std::string &path)
{
    const QFileInfo file(QString::fromStdString(path));
    return QDir::toNativeSeparators(file.absoluteFilePath()).toStdString();
}

} // namespace

ReadingsOutput::ReadingsOutput(std::FILE *stream, std::string chineseName, std::string englishName,
                               std::string chineseFullName, std::string englishFullName)
    : stream(stream), chineseName(std::move(chineseName)), englishName(std::move(englishName)),
      chineseFullName(std::move(chineseFullName)), englishFullName(std::move(englishFullName))
{
}

// Leaves null in the moved-from object, so that its destructor closes nothing and the file is
// closed once. open() depends on this: its local object is moved into the optional it returns.
ReadingsOutput::ReadingsOutput(ReadingsOutput &&other) noexcept
    : stream(std::exchange(other.stream, nullptr)), chineseName(std::move(other.chineseName)),
      englishName(std::move(other.englishName)), chineseFullName(std::move(other.chineseFullName)),
      englishFullName(std::move(other.englishFullName)), continuing(other.continuing)
{
}

ReadingsOutput::~ReadingsOutput()
{
    if (stream && stream != stdout)
        std::fclose(stream);
}

ReadingsOutput ReadingsOutput::standardOutput()
{
    return {stdout, "标准输出", "standard output", "标准输出", "standard output"};
}

std::optional<ReadingsOutput> ReadingsOutput::open(const ReaderOptions &options, int &refused)
{
    if (!options.output)
        return standardOutput();
    const std::string &path = *options.output;
    board::OutputFailure failure;
    // Only appending fills this, yet the check below runs for a newly created file too.
    board::FileEnds ends;
    std::FILE *file = options.append ? board::appendOutputFile(path, ends, failure)
                                     : board::createOutputFile(path, failure);
    if (!file) {
        reportCannotCreate(path, failure);
        refused = StatusCannotCreate;
        return std::nullopt;
    }
    const FirstLine first = firstLineOf(options);
    if (const auto mismatch =
            appendMismatch(ends.start, ends.end, first, options.header, board::fileLineEnd())) {
        // No ReadingsOutput owns the handle yet, so this path must close it itself.
        std::fclose(file);
        report(appendRefusal(path, *mismatch, first, options.header, board::fileLineEnd()));
        refused = StatusDataError;
        return std::nullopt;
    }
    const std::string full = fullPath(path);
    ReadingsOutput output{file, "文件“" + path + "”", "the file \"" + path + "\"",
                          "文件“" + full + "”", "the file \"" + full + "\""};
    output.continuing = !ends.start.empty();
    return output;
}

} // namespace reader
