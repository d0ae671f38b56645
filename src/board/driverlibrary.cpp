#include "driverlibrary.h"

#include "platformlibrary.h"

#include <utility>

namespace board
{

namespace
{

// The reports are in Chinese, as the window is, with the English below for whoever supports the
// technician. Each ends with what to do about it.
std::string whatToDoInChinese(const std::string &fileName)
{
    return "\n解决办法：安装板卡厂家提供的驱动程序，或者把厂家的“" + fileName +
           "”复制到本程序的文件夹：\n    " + platform::programFolder();
}

std::string whatToDoInEnglish(const std::string &fileName)
{
    return "\nWhat to do: install the board maker's driver, or copy the maker's \"" + fileName +
           "\" into the program's folder:\n    " + platform::programFolder();
}

std::string loadReport(const std::string &fileName, const platform::LoadFailure &failure)
{
    std::string files;
    for (const std::string &file : failure.lookedFor)
        files += "\n    " + file;
    std::string chinese = "无法加载板卡驱动程序库“" + fileName + "”。\n查找的文件：" + files +
                          "\n原因：" + failure.reason;
    std::string english = "Cannot load the board driver library \"" + fileName +
                          "\".\nLooked for:" + files + "\nReason: " + failure.reason;
    if (failure.wrongKind) {
        chinese +=
            "\n这个文件不是 32 位的 Windows 驱动程序。本程序需要板卡厂家提供的 32 位驱动程序。";
        english += "\nThis file is not a 32-bit Windows library. The panel needs the board maker's "
                   "32-bit driver.";
    }
    if (failure.needsMissingLibrary) {
        chinese += "\n这个文件在，但它需要的另一个库文件找不到：板卡厂家的驱动程序可能没有装全。";
        english += "\nThe file is there, but a library that it needs was not found: the board "
                   "maker's driver may not be fully installed.";
    }
    if (!failure.hiddenCopy.empty()) {
        chinese += "\n" + failure.hiddenCopy + " 在 64 位 Windows 的 System32 文件夹中，" +
                   "32 位程序看不到那里的文件：它们的系统文件夹是 " + failure.systemFolder + "。";
        english +=
            "\n" + failure.hiddenCopy +
            " is in the System32 folder of 64-bit Windows, which 32-bit programs do not see: "
            "their system folder is " +
            failure.systemFolder + ".";
    }
    return chinese + whatToDoInChinese(fileName) + "\n\n" + english + whatToDoInEnglish(fileName);
}

std::string entryPointReport(const std::string &fileName, const std::string &path, const char *name)
{
    return "板卡驱动程序库“" + fileName + "”中没有入口点“" + name + "”。\n文件：" + path +
           "\n这个文件不是本板卡的驱动程序，或者版本不对。" + whatToDoInChinese(fileName) +
           "\n\nThe board driver library \"" + fileName + "\" has no entry point \"" + name +
           "\".\nFile: " + path +
           "\nThis file is not the board's driver, or is of another version." +
           whatToDoInEnglish(fileName);
}

} // namespace

DriverLibrary::DriverLibrary(std::string fileName) : fileName_(std::move(fileName)) {}

DriverLibrary::~DriverLibrary()
{
    if (library_)
        platform::closeLibrary(library_);
}

void *DriverLibrary::entryPoint(const char *name, std::string &error)
{
    if (!library_) {
        platform::LoadFailure failure;
        library_ = platform::openLibrary(fileName_, failure);
        if (!library_) {
            error = loadReport(fileName_, failure);
            return nullptr;
        }
    }
    void *function = platform::findSymbol(library_, name);
    if (!function)
        error = entryPointReport(fileName_, platform::libraryPath(library_), name);
    return function;
}

void *DriverLibrary::optionalEntryPoint(const char *name) const
{
    return library_ ? platform::findSymbol(library_, name) : nullptr;
}

} // namespace board
