"""The simulated board's complaints as a user reads them, whole: two of them, one of each setting,
for the whole-program tests on Linux and under Wine (tests/tst_simulatedboard.cpp has them all)."""

# By the setting and the value refused.
COMPLAINTS = {
    ("ZB7730_SIM_CONVERSION_US", "5ms"): (
        "模拟 TORVA-5820：环境变量 ZB7730_SIM_CONVERSION_US 的值“5ms”不是整数，已忽略，每次转换按 5 "
        "微秒模拟。解决办法：把它设成一次转换所需的微秒数，即 0 到 1000000 之间的整数，不带单位，或者删除"
        "这个变量。\n"
        "simulated TORVA-5820: ignoring ZB7730_SIM_CONVERSION_US=\"5ms\", which is not a whole "
        "number, and taking 5 microseconds for each conversion. What to do: set it to the "
        "microseconds one conversion takes, a whole number from 0 to 1000000 without a unit, or "
        "unset it.\n"),
    ("ZB7730_SIM_NO_BOARD", "yes"): (
        "模拟 TORVA-5820：环境变量 ZB7730_SIM_NO_BOARD 的值“yes”既不是 0 也不是 1，已忽略，按有板卡"
        "模拟。解决办法：要模拟没有板卡就设为 1，有板卡就设为 0，或者删除这个变量。\n"
        "simulated TORVA-5820: ignoring ZB7730_SIM_NO_BOARD=\"yes\", which is neither 0 nor 1, "
        "and simulating a board that is present. What to do: set it to 1 for no board or to 0 "
        "for a board, or unset it.\n"),
}
