#pragma once

// The application's title: caption of its message boxes.
inline const char *const ApplicationTitle = "TORVA-5820 测试软件";
