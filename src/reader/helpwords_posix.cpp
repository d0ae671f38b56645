#include "helpwords.h"

namespace reader::helpwords
{

// A signal ends a run; the exit statuses are in the manual page.
const char SummaryHelp[] = "rather than a line a pass, write at the end, on a\nsignal too, one "
                           "line a channel: channel,passes,min,\nmean,max,stdev";
const char SummaryHelpChinese[] = "不是每次读取写一行，而是在结束时（因信号\n结束时也一样）每个"
                                  "通道写一行：channel,passes,min,\nmean,max,stdev";
const char QuietHelp[] = "no status line: with the lines going elsewhere, a\nterminal's standard "
                         "error shows one, rewritten each\nsecond";
const char QuietHelpChinese[] = "不显示状态行：各行写到别处时，终端的标准\n错误上会显示一行状态，"
                                "每秒\n更新一次";
const char ExitStatuses[] =
    "The exit statuses are listed in\nthe manual page, torva5820-read(1).\n";
const char ExitStatusesChinese[] = "各种退出状态列在使用手册\ntorva5820-read(1) 中。\n";

} // namespace reader::helpwords
