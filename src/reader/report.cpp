#include "report.h"

#include "textoutput.h"

#include <algorithm>

namespace reader
{

namespace
{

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

} // namespace

void report(const std::string &lines)
{
    std::string text;
    for (size_t start = 0; start < lines.size();) {
        const size_t end = std::min(lines.find('\n', start), lines.size());
        text += "torva5820-read: " + lines.substr(start, end - start) + '\n';
        start = end + 1;
    }
    board::writeText(stderr, text);
}

void reportCannotCreate(const std::string &path, const std::string &reason)
{
    report("无法创建输出文件“" + path +
           "”，所以没有打开板卡。解决办法：检查文件所在的文件夹是否存在、是否可以写入，或者用 "
           "--output 给出别的文件。原因：" +
           reason + "\ncannot create the output file \"" + path +
           "\", so the board was not opened. What to do: check that its folder exists and can be "
           "written to, or give --output another file. Reason: " +
           reason);
}

void reportNoBoard()
{
    board::writeText(stderr, "没发现板卡!\n");
    report(
        "解决办法：检查板卡是否插好、板卡厂家提供的驱动程序是否已经安装，以及是否有另一个程序正在"
        "使用板卡。\nboard not found\nWhat to do: check that the board is seated and the board "
        "maker's driver is installed, and that no other program is using the board.");
}

void reportSimulatedBoard()
{
    report("注意：读数来自模拟板卡，不是真正的板卡。 / note: the readings come from the simulated "
           "board, not from a real board.");
}

void reportFirstOverrun(long long skipped, long long passMs, long long intervalMs)
{
    const std::string took = std::to_string(passMs), interval = std::to_string(intervalMs);
    report("一次读取用了 " + took + " ms，比 --interval 的 " + interval + " ms 长，到目前已跳过 " +
           std::to_string(skipped) + " 个时间点。" + longerInterval(took, true) + "\na pass took " +
           took + " ms, longer than the " + interval + " ms --interval: " + gridPoints(skipped) +
           " skipped so far. " + longerInterval(took, false));
}

void reportOverrunTotal(long long skipped, long long longestMs, long long intervalMs)
{
    const std::string took = std::to_string(longestMs), interval = std::to_string(intervalMs);
    report("共跳过 " + std::to_string(skipped) + " 个时间点：最长的一次读取用了 " + took +
           " ms，比 --interval 的 " + interval + " ms 长。" + longerInterval(took, true) + "\n" +
           gridPoints(skipped) + " skipped in all: the longest pass took " + took +
           " ms, longer than the " + interval + " ms --interval. " + longerInterval(took, false));
}

void reportWriteFailure(const std::string &chineseName, const std::string &englishName,
                        const std::string &reason)
{
    report("读数无法写入" + chineseName +
           "，读取已停止。解决办法：腾出磁盘空间，或者把读数写到别的地方。原因：" + reason +
           "\nthe readings could not be written to " + englishName +
           ", so the run stopped. What to do: free some disk space, or write the readings "
           "somewhere else. Reason: " +
           reason);
}

} // namespace reader
