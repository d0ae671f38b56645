// The driver interface against a real 32-bit __stdcall ZB7730.dll, run under Wine: the entry
// points are found by their bare names, arguments arrive in order with their sizes, the handle
// comes back by reference, every call leaves the stack as it found it, upper result bits are
// ignored, and a copy of the library in the current directory is never loaded.

#include "boarddriver.h"
#include "boardhandle.h"
#include "driverdouble.h"
#include "driverlibrary.h"
#include "platformlibrary_windows.h"
#include "zb7730abi.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{

int passed = 0;
int failed = 0;

void check(bool condition, const char *what)
{
    std::printf("%s: %s\n", condition ? "PASS" : "FAIL", what);
    ++(condition ? passed : failed);
}

template <typename Function> Function exported(HMODULE module, const char *name)
{
    FARPROC address = GetProcAddress(module, name);
    Function function = nullptr;
    std::memcpy(&function, &address, sizeof function);
    return function;
}

// Calls `function` with `Arguments` 32-bit stack arguments, pushed right to left as __stdcall
// wants, all from registers, and reports how many bytes of them the callee left on the stack: 0
// when it popped exactly what was pushed.
template <int Arguments>
std::int32_t callMeasuringStack(void *function, std::int32_t a, std::int32_t b, std::int32_t c,
                                std::int32_t *bytesLeft)
{
    std::int32_t result;
    std::int32_t left;
    if constexpr (Arguments == 3)
        asm volatile("movl %%esp, %%esi\n\tpushl %%ecx\n\tpushl %%eax\n\tpushl %%ebx\n\t"
                     "call *%%edi\n\tmovl %%esi, %%ecx\n\tsubl %%esp, %%ecx\n\tmovl %%esi, %%esp"
                     : "=a"(result), "=c"(left)
                     : "D"(function), "b"(a), "a"(b), "c"(c)
                     : "esi", "edx", "memory", "cc");
    else if constexpr (Arguments == 2)
        asm volatile("movl %%esp, %%esi\n\tpushl %%eax\n\tpushl %%ebx\n\t"
                     "call *%%edi\n\tmovl %%esi, %%ecx\n\tsubl %%esp, %%ecx\n\tmovl %%esi, %%esp"
                     : "=a"(result), "=c"(left)
                     : "D"(function), "b"(a), "a"(b)
                     : "esi", "edx", "memory", "cc");
    else
        asm volatile("movl %%esp, %%esi\n\tpushl %%ebx\n\t"
                     "call *%%edi\n\tmovl %%esi, %%ecx\n\tsubl %%esp, %%ecx\n\tmovl %%esi, %%esp"
                     : "=a"(result), "=c"(left)
                     : "D"(function), "b"(a)
                     : "esi", "edx", "memory", "cc");
    (void)b;
    (void)c;
    *bytesLeft = left;
    return result;
}

std::string directoryOf(const std::string &path)
{
    return path.substr(0, path.find_last_of("\\/"));
}

} // namespace

int main()
{
    char exePath[MAX_PATH];
    GetModuleFileNameA(nullptr, exePath, MAX_PATH);
    const std::string here = directoryOf(exePath);

    // Through the program's own calls: the library beside the executable.
    BoardHandle = 0;
    const std::int16_t opened = board::ZB7730_Open(BoardHandle, 0);
    check(opened == 1, "ZB7730_Open found beside the executable and reports the board");
    check(BoardHandle == 0x2A5820, "the handle comes back through the reference");

    HMODULE driver = GetModuleHandleA("ZB7730.dll");
    check(driver != nullptr, "ZB7730.dll is the module that was loaded");
    auto reset = exported<ZB7730Double_ResetFn>(driver, "ZB7730Double_Reset");
    auto setAD = exported<ZB7730Double_SetADResultsFn>(driver, "ZB7730Double_SetADResults");
    auto callAt = exported<ZB7730Double_CallFn>(driver, "ZB7730Double_Call");
    auto count = exported<ZB7730Double_CallCountFn>(driver, "ZB7730Double_CallCount");
    check(reset && setAD && callAt && count, "the double's controls are exported");
    check(GetProcAddress(driver, "ZB7730_AD") && !GetProcAddress(driver, "ZB7730_AD@12"),
          "entry points are exported by their bare names");

    reset();
    const std::int32_t results[] = {0x7ABC0FFF, 0x1234FFFF};
    setAD(results, 2);
    check(board::ZB7730_AD(0x11223344, 31, -2) == 4095, "upper result bits are ignored");
    check(board::ZB7730_AD(0x11223344, 7, 3) == -1, "the low 16 bits are sign-extended");
    ZB7730DoubleCall call{};
    callAt(0, &call);
    check(call.arguments[0] == 0x11223344 && call.arguments[1] == 31 && call.arguments[2] == -2,
          "handle, channel and gain arrive in that order with their values");
    board::ZB7730_Close(0x11223344);
    callAt(2, &call);
    check(std::strcmp(call.entryPoint, "ZB7730_Close") == 0 && call.arguments[0] == 0x11223344,
          "ZB7730_Close gets the handle");

    // Straight calls with the stack pointer watched. The gain's slot carries junk above its
    // 16 bits, which the driver must not see.
    std::int32_t left = -1;
    std::int32_t handle = 0;
    callMeasuringStack<2>(reinterpret_cast<void *>(GetProcAddress(driver, "ZB7730_Open")),
                          reinterpret_cast<std::int32_t>(&handle), 0, 0, &left);
    check(left == 0, "ZB7730_Open leaves the stack balanced");
    callMeasuringStack<3>(reinterpret_cast<void *>(GetProcAddress(driver, "ZB7730_AD")), 5, 9,
                          static_cast<std::int32_t>(0xABCD0002), &left);
    check(left == 0, "ZB7730_AD leaves the stack balanced");
    callAt(count() - 1, &call);
    check(call.arguments[0] == 5 && call.arguments[1] == 9 && call.arguments[2] == 2,
          "the gain is read as 16 bits");
    callMeasuringStack<1>(reinterpret_cast<void *>(GetProcAddress(driver, "ZB7730_Close")), 5, 0, 0,
                          &left);
    check(left == 0, "ZB7730_Close leaves the stack balanced");

    // The measure itself: a cdecl function leaves its argument for the caller to pop.
    callMeasuringStack<1>(reinterpret_cast<void *>(GetProcAddress(driver, "ZB7730Double_Reset")), 0,
                          0, 0, &left);
    check(left == 4, "the measure sees a cdecl callee leave its argument on the stack");

    // A copy planted in the current directory, and on PATH, is not loaded.
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string planted = std::string(temp) + "torva-planted";
    CreateDirectoryA(planted.c_str(), nullptr);
    const std::string copy = planted + "\\ZB7730_planted.dll";
    CopyFileA((here + "\\ZB7730.dll").c_str(), copy.c_str(), FALSE);
    SetCurrentDirectoryA(planted.c_str());
    SetEnvironmentVariableA("PATH", planted.c_str());
    board::DriverLibrary library("ZB7730_planted.dll");
    std::string error;
    check(library.entryPoint("ZB7730_Open", error) == nullptr,
          "a library in the current directory or on PATH is not loaded");
    check(error.find("ZB7730_planted.dll") != std::string::npos, "the report names the library");
    DeleteFileA(copy.c_str());

    // Each way of loading, whichever this Windows has.
    char system[MAX_PATH];
    GetSystemDirectoryA(system, MAX_PATH);
    const std::string inSystem = std::string(system) + "\\ZB7730_system.dll";
    CopyFileA((here + "\\ZB7730.dll").c_str(), inSystem.c_str(), FALSE);
    CopyFileA((here + "\\ZB7730.dll").c_str(), (planted + "\\ZB7730_system.dll").c_str(), FALSE);
    CopyFileA((here + "\\ZB7730.dll").c_str(), copy.c_str(), FALSE);
    for (const bool searchFlags : {true, false}) {
        const std::string way = searchFlags ? " (search flags)" : " (full path only)";
        using board::platform::windows::openLibrary;
        board::platform::LoadFailure failure;
        void *beside = openLibrary("ZB7730.dll", failure, searchFlags);
        check(beside && board::platform::libraryPath(beside) == here + "\\ZB7730.dll",
              ("the copy beside the program is loaded" + way).c_str());
        void *fromSystem = openLibrary("ZB7730_system.dll", failure, searchFlags);
        check(fromSystem && board::platform::libraryPath(fromSystem) == inSystem,
              ("a driver only in the system folder is loaded from there" + way).c_str());
        failure = {};
        check(!openLibrary("ZB7730_planted.dll", failure, searchFlags),
              ("a copy in the current directory or on PATH is not loaded" + way).c_str());
        check(failure.lookedFor.size() == 2 &&
                  failure.lookedFor[0] == here + "\\ZB7730_planted.dll" &&
                  failure.lookedFor[1] == std::string(system) + "\\ZB7730_planted.dll",
              ("the report names the program's folder, then the system folder" + way).c_str());
        board::platform::closeLibrary(fromSystem);
        board::platform::closeLibrary(beside);
    }
    // What is wrong with each file that does not load, and the imports that are nowhere, by the
    // names the DLL gives them: also those of a DLL that it imports from, found beside it. The
    // system's own libraries that it imports are found. A 64-bit DLL is told by its header, and a
    // library missing is to be copied beside the driver.
    using board::platform::LoadProblem;
    struct Broken {
        const char *file;
        LoadProblem problem;
        std::vector<std::string> missing;
        int wordSize;
        std::string importFolder;
    };
    const Broken broken[] = {
        {"ZB7730_absent.dll", LoadProblem::NotFound, {}, 0, {}},
        {"ZB7730_empty.dll", LoadProblem::Empty, {}, 0, {}},
        {"ZB7730_64bit.dll", LoadProblem::OtherWordSize, {}, 64, {}},
        {"ZB7730_missing_dependency.dll",
         LoadProblem::MissingLibrary,
         {"ZB7730_dependency.dll"},
         0,
         here},
        {"ZB7730_missing_imports.dll",
         LoadProblem::MissingLibrary,
         {"ZB7730_calibration.dll", "ZB7730_runtime.dll"},
         0,
         here},
        {"ZB7730_through_vendor.dll",
         LoadProblem::MissingLibrary,
         {"ZB7730_firmware.dll"},
         0,
         here},
    };
    for (const Broken &file : broken) {
        for (const bool searchFlags : {true, false}) {
            board::platform::LoadFailure failure;
            const bool loaded =
                board::platform::windows::openLibrary(file.file, failure, searchFlags) != nullptr;
            std::string got = "problem " + std::to_string(int(failure.problem)) + ", " +
                              std::to_string(failure.wordSize) + "-bit, missing:";
            for (const std::string &name : failure.missingLibraries)
                got += " " + name;
            got += ", to be copied into " + failure.importFolder;
            check(!loaded && failure.problem == file.problem &&
                      failure.missingLibraries == file.missing &&
                      failure.wordSize == file.wordSize &&
                      failure.importFolder == file.importFolder,
                  (std::string(file.file) + " is classified" +
                   (searchFlags ? " (search flags): " : " (full path only): ") + got)
                      .c_str());
        }
    }

    std::printf("this Windows %s the search flags\n",
                board::platform::windows::hasSearchFlags() ? "has" : "lacks");
    DeleteFileA(inSystem.c_str());
    DeleteFileA(copy.c_str());

    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
