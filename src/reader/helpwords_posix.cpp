/*
 * Holds the help texts that speak of signals, a terminal and the manual page, in English and
 * Chinese pairs whose meaning has to be kept the same when either is edited.
 */
#include "helpwords.h"

namespace reader::helpwords
{

// A signal ends a run; the exit statuses are in the manual page.
const char SummaryHelp[] = "rather than a line a pass, write at the end, on a signal too, one line "
                           "a channel: channel,passes,min,mean,max,stdev";
const char SummaryHelpChinese[] = "不是每次读取写一行，而是在结束时（因信号结束时也一样）每个"
                                  "通道写一行：channel,passes,min,mean,max,stdev";
const char QuietHelp[] = "no status line: with the lines going elsewhere, a terminal's standard "
                         "error shows one, rewritten each second";
const char QuietHelpChinese[] = "不显示状态行：各行写到别处时，终端的标准错误上会显示一行状态，"
                                "每秒更新一次";
// Ends in a newline of its own, as its Chinese twin does, unlike the texts above.
const char ExitStatuses[] = "The exit statuses are listed in the manual page, torva5820-read(1).\n";
const char ExitStatusesChinese[] = "各种退出状态列在使用手册 torva5820-read(1) 中。\n";

} // namespace reader::helpwords
