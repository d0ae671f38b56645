#include "readingsoutput.h"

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

ReadingsOutput::ReadingsOutput(ReadingsOutput &&other) noexcept
    : stream(std::exchange(other.stream, nullptr)), chineseName(std::move(other.chineseName)),
      englishName(std::move(other.englishName)), chineseFullName(std::move(other.chineseFullName)),
      englishFullName(std::move(other.englishFullName))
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

std::optional<ReadingsOutput> ReadingsOutput::open(const ReaderOptions &options)
{
    if (!options.output)
        return standardOutput();
    const std::string &path = *options.output;
    board::OutputFailure failure;
    if (std::FILE *file = board::createOutputFile(path, failure)) {
        const std::string full = fullPath(path);
        return ReadingsOutput{file, "文件“" + path + "”", "the file \"" + path + "\"",
                              "文件“" + full + "”", "the file \"" + full + "\""};
    }
    reportCannotCreate(path, failure);
    return std::nullopt;
}

} // namespace reader
