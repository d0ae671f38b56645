/*
 * Defines the program-wide board handle, which is zero at the start.
 */
#include "boardhandle.h"

std::int32_t BoardHandle = 0;
