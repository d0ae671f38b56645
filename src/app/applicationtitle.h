#pragma once

#include "productname.h"

// The application's title: caption of its message boxes, the product's Chinese name.
inline const char *const ApplicationTitle = TORVA_PRODUCT_NAME_ZH;
