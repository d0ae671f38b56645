#pragma once
// The words of --help that differ between platforms, one source file each: what ends a run early,
// where the status line shows and where the exit statuses are listed. Each in English and in
// Chinese, one unbroken text that --help wraps.

namespace reader::helpwords
{

// --summary's explanation: the table is written when the run is ended early too.
extern const char SummaryHelp[];
extern const char SummaryHelpChinese[];
// --quiet's explanation: where the status line shows.
extern const char QuietHelp[];
extern const char QuietHelpChinese[];
// The end of --help's last paragraph: where the exit statuses are.
extern const char ExitStatuses[];
extern const char ExitStatusesChinese[];

} // namespace reader::helpwords
