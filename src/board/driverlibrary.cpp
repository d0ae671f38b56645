/*
 * Loads the board's driver library on demand, finds entry points in it by name, and turns a
 * failure into a report in Chinese followed by English. entryPoint drives this: when openLibrary
 * fails, it fills a LoadFailure that loadReport renders, taking the explanation from problemOf and
 * the remedy from whatToDo; a library that loads but lacks the name goes to entryPointReport
 * instead. The shared state is the library handle, null until a load succeeds and then held until
 * the destructor. optionalEntryPoint only reads that handle, so a successful entryPoint load has
 * to come first.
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
// with a file found that is wrong, to replace that one; with a library that it needs missing, to
// reinstall the maker's driver in full, or to copy that library where the loader looks first.
struct Bilingual {
    // The reports append these texts with no separator, so each text starts with its own newline,
    // and an empty one adds no blank line.
    std::string chinese;
    std::string english;
};

Bilingual copyTheDriver(const std::string &fileName)
{
    const std::string folder = platform::programFolder();
    return {"\n解决办法：安装板卡厂家提供的驱动程序，或者把厂家的“" + fileName +
                "”复制到本程序的文件夹：\n    " + folder,
            "\nWhat to do: install the board maker's driver, or copy the maker's \"" + fileName +
                "\" into the program's folder:\n    " + folder};
}

// Serves both reports: for a file that would not load, `file` is the last path looked for; for a
// library without the entry point, it is the path of the loaded library.
Bilingual replaceTheFile(const std::string &file)
{
    return {std::string("\n解决办法：用板卡厂家提供的") + platform::Words.driverChinese +
                "替换这个文件：\n    " + file,
            std::string("\nWhat to do: replace this file with the board maker's ") +
                platform::Words.driverEnglish + ":\n    " + file};
}

Bilingual reinstallTheDriver()
{
    return {"\n解决办法：把板卡厂家提供的驱动程序完整地重新安装一遍。",
            "\nWhat to do: reinstall the board maker's driver in full."};
}

// `missing` only picks the English singular or plural; the Chinese wording is the same for any
// count. The text ends with `folder`, so the caller rules out an empty one first.
Bilingual reinstallOrCopy(const std::string &fileName, const std::string &folder, size_t missing)
{
    return {"\n解决办法：把板卡厂家提供的驱动程序完整地重新安装一遍，或者把缺少的库文件复制到“" +
                fileName + "”所在的文件夹：\n    " + folder,
            std::string("\nWhat to do: reinstall the board maker's driver in full, or copy the "
                        "missing ") +
                (missing == 1 ? "library" : "libraries") + " into the folder of \"" + fileName +
                "\":\n    " + folder};
}

// The separator goes in only once the list has text: "a.dll" and "b.dll" with ", " give "a.dll,
// b.dll", a single name stands alone, and no names give an empty string.
std::string joined(const std::vector<std::string> &names, const char *separator)
{
    std::string list;
    for (const std::string &name : names)
        list += (list.empty() ? "" : separator) + name;
    return list;
}

// What is wrong with the file found, in a sentence or two; empty when the system's reason is all
// that is known.
Bilingual problemOf(const platform::LoadFailure &failure)
{
    using platform::LoadProblem;
    const std::vector<std::string> &missing = failure.missingLibraries;
    // There is no default, so a compiler that checks switches over enums can point out a
    // LoadProblem added without a case here.
    switch (failure.problem) {
    case LoadProblem::Empty:
        return {"\n这个文件是空的（0 字节），不是驱动程序。",
                "\nThis file is empty (0 bytes): it is not a driver."};
    case LoadProblem::WrongKind:
        return {std::string("\n这个文件不是") + platform::Words.kindChinese +
                    "。本程序需要板卡厂家提供的" + platform::Words.driverChinese + "。",
                std::string("\nThis file is not ") + platform::Words.kindEnglish +
                    ". The panel needs the board maker's " + platform::Words.driverEnglish + "."};
    case LoadProblem::OtherWordSize: {
        // For example, a wordSize of 64 with a ProgramWordSize of 32 reads "a 64-bit driver, and
        // the panel is 32-bit", and asks for the 32-bit driver.
        const std::string bits = std::to_string(failure.wordSize);
        const std::string ours = std::to_string(platform::ProgramWordSize);
        return {"\n这个文件是 " + bits + " 位的驱动程序，而本程序是 " + ours +
                    " 位的，需要板卡厂家提供的 " + ours + " 位驱动程序。",
                "\nThis file is a " + bits + "-bit driver, and the panel is " + ours +
                    "-bit: it needs the board maker's " + ours + "-bit driver."};
    }
    case LoadProblem::WindowsLibrary:
        return {std::string("\n这个文件是 Windows 的库文件（DLL），不是 Linux 共享库。本程序需要"
                            "板卡厂家提供的") +
                    platform::Words.driverChinese + "。",
                std::string("\nThis file is a Windows library (a DLL), not a Linux shared "
                            "library. The panel needs the board maker's ") +
                    platform::Words.driverEnglish + "."};
    case LoadProblem::MissingLibrary:
        // Without this branch an empty list would leave nothing after "not found:" and, its size
        // not being 1, would be worded as a plural.
        if (missing.empty())
            return {"\n这个文件在，但它需要的某个库文件找不到，板卡厂家的驱动程序可能没有装全。",
                    "\nThe file is there, but a library that it needs was not found: the board "
                    "maker's driver may not be fully installed."};
        return {"\n这个文件在，但它需要的库文件找不到：" + joined(missing, "、") +
                    "。板卡厂家的驱动程序可能没有装全。",
                std::string("\nThe file is there, but ") +
                    (missing.size() == 1 ? "a library that it needs was"
                                         : "libraries that it needs were") +
                    " not found: " + joined(missing, ", ") +
                    ". The board maker's driver may not be fully installed."};
    case LoadProblem::NotFound:
    case LoadProblem::Other:
        break;
    }
    return {};
}

// What to do about it.
Bilingual whatToDo(const std::string &fileName, const platform::LoadFailure &failure)
{
    using platform::LoadProblem;
    // Read before the switch, so lookedFor must hold at least one path whatever the problem is:
    // back() on an empty vector is undefined. The last path stands for the file found.
    const std::string &found = failure.lookedFor.back();
    switch (failure.problem) {
    case LoadProblem::NotFound:
        return copyTheDriver(fileName);
    case LoadProblem::MissingLibrary:
        // Only a library known by its name, and a folder sure to be looked in, can be copied.
        if (failure.missingLibraries.empty() || failure.importFolder.empty())
            return reinstallTheDriver();
        return reinstallOrCopy(fileName, failure.importFolder, failure.missingLibraries.size());
    case LoadProblem::Empty:
    case LoadProblem::WrongKind:
    case LoadProblem::OtherWordSize:
    case LoadProblem::WindowsLibrary:
    case LoadProblem::Other:
        break;
    }
    return replaceTheFile(found);
}

// Builds the two languages side by side and joins them at the end, each closing with its own
// advice and a blank line between them. Both halves show the same paths and the same
// failure.reason, which is not translated here.
std::string loadReport(const std::string &fileName, const platform::LoadFailure &failure)
{
    std::string files;
    for (const std::string &file : failure.lookedFor)
        files += "\n    " + file;
    const Bilingual problem = problemOf(failure);
    std::string chinese = "无法加载板卡驱动程序库“" + fileName + "”。\n查找的文件：" + files +
                          "\n原因：" + failure.reason + problem.chinese;
    std::string english = "Cannot load the board driver library \"" + fileName +
                          "\".\nLooked for:" + files + "\nReason: " + failure.reason +
                          problem.english;
    // This note depends on hiddenCopy alone, not on failure.problem, and falls between the cause
    // and the advice.
    if (!failure.hiddenCopy.empty()) {
        chinese += "\n" + failure.hiddenCopy + " 在 64 位 Windows 的 System32 文件夹中，" +
                   "32 位程序看不到那里的文件：它们的系统文件夹是 " + failure.systemFolder + "。";
        english +=
            "\n" + failure.hiddenCopy +
            " is in the System32 folder of 64-bit Windows, which 32-bit programs do not see: "
            "their system folder is " +
            failure.systemFolder + ".";
    }
    const Bilingual fix = whatToDo(fileName, failure);
    return chinese + fix.chinese + "\n\n" + english + fix.english;
}

// The library did load here, so there is no LoadFailure to draw on: the path comes from the loaded
// library itself.
std::string entryPointReport(const std::string &fileName, const std::string &path, const char *name)
{
    const Bilingual fix = replaceTheFile(path);
    return "板卡驱动程序库“" + fileName + "”中没有入口点“" + name + "”。\n文件：" + path +
           "\n这个文件不是本板卡的驱动程序，或者版本不对。" + fix.chinese +
           "\n\nThe board driver library \"" + fileName + "\" has no entry point \"" + name +
           "\".\nFile: " + path +
           "\nThis file is not the board's driver, or is of another version." + fix.english;
}

} // namespace

DriverLibrary::DriverLibrary(std::string fileName) : fileName_(std::move(fileName)) {}

// Entry points handed out earlier lie inside the library, so none may be called after this.
DriverLibrary::~DriverLibrary()
{
    if (library_)
        platform::closeLibrary(library_);
}

// `error` is left untouched on success. A failed load keeps library_ null, so the next call tries
// again with a fresh LoadFailure; a library that loaded is kept even when `name` is not in it.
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
    // The null test keeps findSymbol from being given a handle that was never opened.
    return library_ ? platform::findSymbol(library_, name) : nullptr;
}

} // namespace board
