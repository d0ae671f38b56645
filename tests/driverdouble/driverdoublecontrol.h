#pragma once
// Reaches the scripted driver double that the program under test has loaded (or will load) from
// beside the test executable, to script it and read back its calls.

#include "boarddriver.h"
#include "boardhandle.h"
#include "driverdouble.h"
#include "platformlibrary.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QString>
#include <QVector>

#include <cstring>
#include <stdexcept>

class DriverDoubleControl
{
public:
    // The same file that the program's loader takes: the one beside the executable.
    DriverDoubleControl()
        : library(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                  QLatin1String(board::platform::DriverFileName))
    {
        if (!library.load())
            throw std::runtime_error(library.errorString().toStdString());
        reset = symbol<ZB7730Double_ResetFn>("ZB7730Double_Reset");
        setOpen = symbol<ZB7730Double_SetOpenFn>("ZB7730Double_SetOpen");
        setADResultsFn = symbol<ZB7730Double_SetADResultsFn>("ZB7730Double_SetADResults");
        setRecording = symbol<ZB7730Double_SetRecordingFn>("ZB7730Double_SetRecording");
        callCount = symbol<ZB7730Double_CallCountFn>("ZB7730Double_CallCount");
        callAt = symbol<ZB7730Double_CallFn>("ZB7730Double_Call");
    }
    ~DriverDoubleControl() { library.unload(); }
    DriverDoubleControl(const DriverDoubleControl &) = delete;
    DriverDoubleControl &operator=(const DriverDoubleControl &) = delete;

    ZB7730Double_ResetFn reset = nullptr;
    ZB7730Double_SetOpenFn setOpen = nullptr;
    ZB7730Double_SetRecordingFn setRecording = nullptr;
    ZB7730Double_CallCountFn callCount = nullptr;

    // Forgets earlier calls and opens the board through the program's own call, as start-up
    // does, so that BoardHandle holds `handle`. True if the board opened.
    bool openBoard(std::int32_t handle = 0x2A5820)
    {
        reset();
        setOpen(1, handle);
        return board::ZB7730_Open(BoardHandle, 0) != 0;
    }

    void setADResults(const QVector<std::int32_t> &results)
    {
        setADResultsFn(results.constData(), int(results.size()));
    }

    QVector<ZB7730DoubleCall> calls() const
    {
        QVector<ZB7730DoubleCall> all(callCount());
        for (int i = 0; i < all.size(); ++i)
            callAt(i, &all[i]);
        return all;
    }

    // The calls of one entry point, in order.
    QVector<ZB7730DoubleCall> calls(const char *entryPoint) const
    {
        QVector<ZB7730DoubleCall> matching;
        for (const ZB7730DoubleCall &call : calls())
            if (qstrcmp(call.entryPoint, entryPoint) == 0)
                matching.append(call);
        return matching;
    }

private:
    template <typename Function> Function symbol(const char *name)
    {
        const QFunctionPointer address = library.resolve(name);
        if (!address)
            throw std::runtime_error(name);
        Function function;
        std::memcpy(&function, &address, sizeof function);
        return function;
    }

    QLibrary library;
    ZB7730Double_SetADResultsFn setADResultsFn = nullptr;
    ZB7730Double_CallFn callAt = nullptr;
};
