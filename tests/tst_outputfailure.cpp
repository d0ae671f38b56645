// The cause that the reader's advice is chosen by, from the system's error code, for each cause
// the codes that mean it on this system; and on Windows, a folder told from a read-only file
// where both are only "access denied".

#include "outputfailure.h"

#include <QTemporaryDir>
#include <QtTest>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#endif

using board::OutputFailure;

// Checks how system error codes are sorted into causes, using a table of codes built for the
// platform it is compiled on. Qt Test calls the data function first, then runs the test of the
// same name once for each row, passing the row's code through both lookups: the plain one and the
// one that also takes a path. On Windows a further test holds the code fixed and varies what the
// path names on disk.
class TestOutputFailure : public QObject
{
    Q_OBJECT

private slots:
    void causeOfCode_data();
    void causeOfCode();
#ifdef _WIN32
    void deniedFolderIsAFolder();
#endif
};

void TestOutputFailure::causeOfCode_data()
{
    // The column types must be exactly those that QFETCH names, which is why the rows carry the
    // cause cast to int rather than the enum.
    QTest::addColumn<unsigned long>("code");
    QTest::addColumn<int>("cause");
    const struct {
        const char *name;
        unsigned long code;
        OutputFailure::Cause cause;
    } cases[] = {
#ifdef _WIN32
        {"disk full", ERROR_DISK_FULL, OutputFailure::NoSpace},
        {"handle disk full", ERROR_HANDLE_DISK_FULL, OutputFailure::NoSpace},
        {"file too large", ERROR_FILE_TOO_LARGE, OutputFailure::TooLarge},
        {"invalid handle", ERROR_INVALID_HANDLE, OutputFailure::NotOpen},
        {"access denied", ERROR_ACCESS_DENIED, OutputFailure::NoPermission},
        {"write-protected", ERROR_WRITE_PROTECT, OutputFailure::ReadOnlyFilesystem},
        {"path not found", ERROR_PATH_NOT_FOUND, OutputFailure::NoFolder},
        {"file not found", ERROR_FILE_NOT_FOUND, OutputFailure::NoFolder},
        {"no such drive", ERROR_INVALID_DRIVE, OutputFailure::NoFolder},
        {"general failure", ERROR_GEN_FAILURE, OutputFailure::Other},
        {"sharing violation", ERROR_SHARING_VIOLATION, OutputFailure::InUse},
        {"lock violation", ERROR_LOCK_VIOLATION, OutputFailure::InUse},
#else
        {"ENOSPC", ENOSPC, OutputFailure::NoSpace},
        {"EDQUOT", EDQUOT, OutputFailure::NoSpace},
        {"EFBIG", EFBIG, OutputFailure::TooLarge},
        {"EBADF", EBADF, OutputFailure::NotOpen},
        {"EISDIR", EISDIR, OutputFailure::Directory},
        {"EACCES", EACCES, OutputFailure::NoPermission},
        {"EPERM", EPERM, OutputFailure::NoPermission},
        {"EROFS", EROFS, OutputFailure::ReadOnlyFilesystem},
        {"ENOENT", ENOENT, OutputFailure::NoFolder},
        {"ENOTDIR", ENOTDIR, OutputFailure::NoFolder},
        {"ETXTBSY", ETXTBSY, OutputFailure::InUse},
        {"EIO", EIO, OutputFailure::Other},
        {"ELOOP", ELOOP, OutputFailure::Other},
#endif
    };
    for (const auto &row : cases)
        QTest::newRow(row.name) << row.code << int(row.cause);
}

void TestOutputFailure::causeOfCode()
{
    QFETCH(unsigned long, code);
    QFETCH(int, cause);
    // A failed comparison returns at once, so the lookup with a path is then not tried for that
    // row.
    QCOMPARE(int(board::outputFailure(code).cause), cause);
    // A file that cannot be created has the same cause, where the code says it.
    QCOMPARE(int(board::creationFailure("no such folder/run.csv", code).cause), cause);
}

#ifdef _WIN32
void TestOutputFailure::deniedFolderIsAFolder()
{
    // The folder must outlive both lookups: its destructor deletes it along with the file inside.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const std::string file = folder.filePath("read-only.csv").toStdString();
    // The temporary QFile closes as the statement ends, leaving an empty file. Nothing sets it
    // read-only; the denial comes solely from the code passed below.
    QFile(QString::fromStdString(file)).open(QIODevice::WriteOnly);
    // Both calls pass the same code, so only the path can make the answers differ.
    QCOMPARE(int(board::creationFailure(folder.path().toStdString(), ERROR_ACCESS_DENIED).cause),
             int(OutputFailure::Directory));
    QCOMPARE(int(board::creationFailure(file, ERROR_ACCESS_DENIED).cause),
             int(OutputFailure::NoPermission));
}
#endif

QTEST_APPLESS_MAIN(TestOutputFailure)
#include "tst_outputfailure.moc"
