/*
 * Builds the reader's messages in both languages and writes them to standard error. Most functions
 * here join the Chinese text, a newline and the English text into one string, and report() splits
 * it again to put the program's name before each line. Advice on a failed output comes from two
 * tables indexed by the failure's cause, so their rows must keep the order of that enumeration.
 * Nothing is remembered between calls: when and how often to report is up to the caller.
 */
#include "report.h"

#include "textoutput.h"

#include <algorithm>
#include <iterator>

namespace reader
{

namespace
{

// For the English text only: 1 gives "1 grid point", 0 and 2 give "0 grid points" and "2 grid
// points".
std::string gridPoints(long long count)
{
    return std::to_string(count) + (count == 1 ? " grid point" : " grid points");
}

// What to do about passes that take `took` ms: "请把 --interval 设得大于 35 ms" and its English.
std::string longerInterval(const std::string &took, bool chinese)
{
    if (chinese)
        return "要每个时间点都读，请把 --interval 设得大于 " + took + " ms。";
    return "To read at every grid point, give an --interval above " + took + " ms.";
}

struct Advice {
    const char *chinese, *english;
};

// What to do about an --output file that cannot be created, by the failure's cause, in the order
// of board::OutputFailure::Cause; for any other cause (and a handle refused, as for a device's
// name on Windows), only another file.
constexpr Advice CreationAdvice[] = {
    {"腾出磁盘空间，或者用 --output 给出别的磁盘上的文件。",
     "free some disk space, or give --output a file on another disk."},
    {"放宽对文件大小的限制，或者用 --output 给出别的文件。",
     "raise the limit on a file's size, or give --output another file."},
    {"用 --output 给出别的文件。", "give --output another file."},
    {"这是一个文件夹：用 --output 给出一个文件，比如这个文件夹里的一个新文件。",
     "this is a folder: give --output a file, such as a new file in that folder."},
    {"检查这个文件是否只读、文件所在的文件夹是否允许写入，或者用 --output 给出别的文件。",
     "check that the file is not read-only and that its folder may be written to, or give "
     "--output another file."},
    {"这个磁盘是只读的或者有写保护：用 --output 给出可以写入的磁盘上的文件。",
     "this disk is read-only or write-protected: give --output a file on a disk that can be "
     "written to."},
    {"文件所在的文件夹不存在：检查文件夹的名字，或者先创建这个文件夹。",
     "its folder does not exist: check the folder's name, or make the folder first."},
    {"这个文件正在另一个程序中打开：在那个程序（比如 Excel）里关闭它，或者用 --output "
     "给出别的文件。",
     "the file is open in another program: close it there (in Excel, for one), or give --output "
     "another file."},
    {"用 --output 给出别的文件。", "give --output another file."},
};

// What to do about readings that could not be written, by the failure's cause, likewise.
constexpr Advice WriteAdvice[] = {
    {"腾出磁盘空间，或者把读数写到别的地方。",
     "free some disk space, or write the readings somewhere else."},
    {"文件已经达到允许的最大大小（ulimit -f "
     "的限制，或者磁盘文件系统的限制）：放宽限制，或者把读数写到别的文件或磁盘。",
     "the file has reached the largest size allowed (by ulimit -f, or by the disk's file "
     "system): raise the limit, or write the readings to another file or disk."},
    {"输出没有打开（比如被 >&- 关闭了）：运行时让标准输出保持打开，或者用 --output 给出一个文件。",
     "the output is not open (closed by >&-, for one): run it with its standard output open, or "
     "give --output a file."},
    {"用 --output 给出一个文件，而不是文件夹。", "give --output a file rather than a folder."},
    {"检查是否允许写入这个文件，或者把读数写到别的地方。",
     "check that it may be written to, or write the readings somewhere else."},
    {"这个磁盘是只读的或者有写保护：把读数写到可以写入的磁盘上。",
     "this disk is read-only or write-protected: write the readings to a disk that can be "
     "written to."},
    {"把读数写到别的地方。", "write the readings somewhere else."},
    {"这个文件正在另一个程序中打开：在那个程序（比如 Excel）里关闭它，或者把读数写到别的地方。",
     "the file is open in another program: close it there (in Excel, for one), or write the "
     "readings somewhere else."},
    {"把读数写到别的地方。", "write the readings somewhere else."},
};

// Other is the highest index, so each table needs Other + 1 rows. This catches a missing or extra
// row but not two rows swapped, which would compile and give the wrong advice.
static_assert(std::size(CreationAdvice) == board::OutputFailure::Other + 1 &&
                  std::size(WriteAdvice) == board::OutputFailure::Other + 1,
              "an advice for each cause");

// "解决办法：...原因：..." and its English, for `failure` and the advice for its cause.
std::string whatToDo(const Advice &advice, const board::OutputFailure &failure, bool chinese)
{
    // The Chinese advice ends in a full-width stop and needs no space after it; the English puts
    // one before "Reason:".
    if (chinese)
        return std::string("解决办法：") + advice.chinese + "原因：" + failure.reason;
    return std::string("What to do: ") + advice.english + " Reason: " + failure.englishReason;
}

} // namespace

// For "a\nb" the first round takes "a" and moves `start` to 2, the second takes "b" and moves it
// past the end. A newline at the very end adds no line, while an empty line in the middle gets the
// bare prefix.
void report(const std::string &lines)
{
    std::string text;
    for (size_t start = 0; start < lines.size();) {
        // Without a further newline find() gives npos, which min() brings down to the end of the
        // text.
        const size_t end = std::min(lines.find('\n', start), lines.size());
        text += MessagePrefix + lines.substr(start, end - start) + '\n';
        start = end + 1;
    }
    board::writeText(stderr, text);
}

void reportCannotCreate(const std::string &path, const board::OutputFailure &failure)
{
    const Advice &advice = CreationAdvice[failure.cause];
    report("无法创建输出文件“" + path + "”，所以没有打开板卡。" + whatToDo(advice, failure, true) +
           "\ncannot create the output file \"" + path + "\", so the board was not opened. " +
           whatToDo(advice, failure, false));
}

void reportNoBoard()
{
    // Written directly rather than through report(), so this line stands without the program's
    // name; the three lines after it have it.
    board::writeText(stderr, "没发现板卡!\n");
    report(
        "解决办法：检查板卡是否插好、板卡厂家提供的驱动程序是否已经安装，以及是否有另一个程序正在"
        "使用板卡。\nboard not found\nWhat to do: check that the board is seated and the board "
        "maker's driver is installed, and that no other program is using the board.");
}

void reportSimulatedBoard()
{
    // No newline between the languages here, so both share one line and one prefix.
    report("注意：读数来自模拟板卡，不是真正的板卡。 / note: the readings come from the simulated "
           "board, not from a real board.");
}

void reportFirstOverrun(long long skipped, long long passMs, long long intervalMs)
{
    // With a pass of 35 ms, an interval of 20 ms and 1 point skipped, the English ends: "1 grid
    // point skipped so far. To read at every grid point, give an --interval above 35 ms."
    const std::string took = std::to_string(passMs), interval = std::to_string(intervalMs);
    report("一次读取用了 " + took + " ms，比 --interval 的 " + interval + " ms 长，到目前已跳过 " +
           std::to_string(skipped) + " 个时间点。" + longerInterval(took, true) + "\na pass took " +
           took + " ms, longer than the " + interval + " ms --interval: " + gridPoints(skipped) +
           " skipped so far. " + longerInterval(took, false));
}

void reportOverrunTotal(long long skipped, long long longestMs, long long intervalMs)
{
    // The advice rests on the longest pass, since an interval above that one would have covered
    // the others too.
    const std::string took = std::to_string(longestMs), interval = std::to_string(intervalMs);
    report("共跳过 " + std::to_string(skipped) + " 个时间点：最长的一次读取用了 " + took +
           " ms，比 --interval 的 " + interval + " ms 长。" + longerInterval(took, true) + "\n" +
           gridPoints(skipped) + " skipped in all: the longest pass took " + took +
           " ms, longer than the " + interval + " ms --interval. " + longerInterval(took, false));
}

void reportWriteFailure(const std::string &chineseName, const std::string &englishName,
                        const board::OutputFailure &failure)
{
    // The names come with their own wording and quotation marks, as ReadingsOutput makes them, so
    // none are added here, unlike the bare path in reportCannotCreate().
    const Advice &advice = WriteAdvice[failure.cause];
    report("读数无法写入" + chineseName + "，读取已停止。" + whatToDo(advice, failure, true) +
           "\nthe readings could not be written to " + englishName + ", so the run stopped. " +
           whatToDo(advice, failure, false));
}

} // namespace reader
