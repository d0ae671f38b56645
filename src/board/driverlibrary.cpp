/*
 * Loads the driver library on demand, finds its functions by name and turns a failure into a
 * report in two languages. entryPoint opens the library through the platform layer and keeps the
 * handle in library_, which later look-ups and the destructor share. A failed load goes to
 * loadReport with the details the platform layer filled in; a missing name goes to
 * entryPointReport. optionalEntryPoint only uses a library that entryPoint has already loaded.
 */
#include "driverlibrary.h"

#include "platformlibrary.h"

#include <utility>
#include <vector>

namespace board
{

namespace
{

// The reports are in Chinese, as the window is, with the English below for whoever supports the
// technician. Each ends with what to do about it: with no file found, where to put the maker's;
// with a file found that is wrong, to replace that one.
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

std::string replaceInChinese(const std::string &file)
{
    // The explicit std::string is needed because two C strings cannot be joined with +.
    return std::string("\n解决办法：用板卡厂家提供的") + platform::Words.driverChinese +
           "替换这个文件：\n    " + file;
}

std::string replaceInEnglish(const std::string &file)
{
    return std::string("\nWhat to do: replace this file with the board maker's ") +
           platform::Words.driverEnglish + ":\n    " + file;
}

// The separator goes in only once the list has text, so "a.dll" and "b.dll" with ", " give "a.dll,
// b.dll", and no names give an empty string.
std::string joined(const std::vector<std::string> &names, const char *separator)
{
    std::string list;
    for (const std::string &name : names)
        list += (list.empty() ? "" : separator) + name;
    return list;
}

// Both languages are built side by side: files tried and system reason first, then a sentence for
// the kind of problem, then the remedy. A sentence added to one language needs its twin in the
// other.
std::string loadReport(const std::string &fileName, const platform::LoadFailure &failure)
{
    using platform::LoadProblem;
    std::string files;
    for (const std::string &file : failure.lookedFor)
        files += "\n    " + file;
    std::string chinese = "无法加载板卡驱动程序库“" + fileName + "”。\n查找的文件：" + files +
                          "\n原因：" + failure.reason;
    std::string english = "Cannot load the board driver library \"" + fileName +
                          "\".\nLooked for:" + files + "\nReason: " + failure.reason;
    const std::vector<std::string> &missing = failure.missingLibraries;
    switch (failure.problem) {
    case LoadProblem::Empty:
        chinese += "\n这个文件是空的（0 字节），不是驱动程序。";
        english += "\nThis file is empty (0 bytes): it is not a driver.";
        break;
    case LoadProblem::WrongKind:
        chinese += std::string("\n这个文件不是") + platform::Words.kindChinese +
                   "。本程序需要板卡厂家提供的" + platform::Words.driverChinese + "。";
        english += std::string("\nThis file is not ") + platform::Words.kindEnglish +
                   ". The panel needs the board maker's " + platform::Words.driverEnglish + ".";
        break;
    case LoadProblem::MissingLibrary:
        // The problem can be known without the names, for instance when the driver's import table
        // could not be read, so this case must not print an empty list.
        if (missing.empty()) {
            chinese +=
                "\n这个文件在，但它需要的另一个库文件找不到：板卡厂家的驱动程序可能没有装全。";
            english += "\nThe file is there, but a library that it needs was not found: the board "
                       "maker's driver may not be fully installed.";
        } else {
            chinese += "\n这个文件在，但它需要的库文件找不到：" + joined(missing, "、") +
                       "。板卡厂家的驱动程序可能没有装全。";
            english += std::string("\nThe file is there, but ") +
                       (missing.size() == 1 ? "a library that it needs was"
                                            : "libraries that it needs were") +
                       " not found: " + joined(missing, ", ") +
                       ". The board maker's driver may not be fully installed.";
        }
        break;
    // These add no sentence: the reason above already covers them, and the remedy below tells them
    // apart.
    case LoadProblem::NotFound:
    case LoadProblem::Other:
        break;
    }
    // This is tested apart from the problem because it adds to the explanation rather than
    // replacing it. The Windows loader fills systemFolder whenever it fills hiddenCopy.
    if (!failure.hiddenCopy.empty()) {
        chinese += "\n" + failure.hiddenCopy + " 在 64 位 Windows 的 System32 文件夹中，" +
                   "32 位程序看不到那里的文件：它们的系统文件夹是 " + failure.systemFolder + "。";
        english +=
            "\n" + failure.hiddenCopy +
            " is in the System32 folder of 64-bit Windows, which 32-bit programs do not see: "
            "their system folder is " +
            failure.systemFolder + ".";
    }
    // On Linux a failed load through the search path also ends here, since the problem then keeps
    // its default of NotFound.
    if (failure.problem == LoadProblem::NotFound)
        return chinese + whatToDoInChinese(fileName) + "\n\n" + english +
               whatToDoInEnglish(fileName);
    // The last file looked for is the one the load was tried on, so it is the one to replace.
    // back() needs a non-empty list; both platform loaders put in at least one entry before they
    // try to load.
    const std::string &found = failure.lookedFor.back();
    return chinese + replaceInChinese(found) + "\n\n" + english + replaceInEnglish(found);
}

std::string entryPointReport(const std::string &fileName, const std::string &path, const char *name)
{
    return "板卡驱动程序库“" + fileName + "”中没有入口点“" + name + "”。\n文件：" + path +
           "\n这个文件不是本板卡的驱动程序，或者版本不对。" + replaceInChinese(path) +
           "\n\nThe board driver library \"" + fileName + "\" has no entry point \"" + name +
           "\".\nFile: " + path +
           "\nThis file is not the board's driver, or is of another version." +
           replaceInEnglish(path);
}

} // namespace

DriverLibrary::DriverLibrary(std::string fileName) : fileName_(std::move(fileName)) {}

DriverLibrary::~DriverLibrary()
{
    // The handle is null if no load succeeded. Closing ends this object's hold on the library, so
    // function pointers obtained from it must not be used afterwards.
    if (library_)
        platform::closeLibrary(library_);
}

void *DriverLibrary::entryPoint(const char *name, std::string &error)
{
    // A failed load leaves library_ null, so the next call tries again from the start with a fresh
    // LoadFailure.
    if (!library_) {
        platform::LoadFailure failure;
        library_ = platform::openLibrary(fileName_, failure);
        if (!library_) {
            error = loadReport(fileName_, failure);
            return nullptr;
        }
    }
    // A missing name leaves the library loaded, so other names can still be looked up. On success
    // the caller's error string is left untouched.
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
