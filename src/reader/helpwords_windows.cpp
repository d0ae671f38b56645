#include "helpwords.h"

namespace reader::helpwords
{

// Ctrl+C or Ctrl+Break ends a run, the status line shows in the Command Prompt window, and the
// exit statuses are in the Chinese notes beside the program, as Windows has no manual pages.
const char SummaryHelp[] = "rather than a line a pass, write at the end, on Ctrl+C or Ctrl+Break "
                           "too, one line a channel: channel,passes,min,mean,max,stdev";
const char SummaryHelpChinese[] = "不是每次读取写一行，而是在结束时（按 Ctrl+C 或 Ctrl+Break "
                                  "结束时也一样）每个通道写一行：channel,passes,min,mean,max,stdev";
const char QuietHelp[] = "no status line: with the lines going elsewhere, a Command Prompt window "
                         "shows one on standard error, rewritten each second";
const char QuietHelpChinese[] = "不显示状态行：各行写到别处时，命令提示符窗口会在标准错误上显示"
                                "一行状态，每秒更新一次";
const char ExitStatuses[] =
    "The exit statuses are listed in section 五 of 说明.txt in the program's folder.\n";
const char ExitStatusesChinese[] = "各种退出码列在程序所在文件夹的说明.txt 第五节中。\n";

} // namespace reader::helpwords
