#pragma once

// <windows.h> without its min and max macros (they break std::min, std::max and the framework's
// own) and without the rarely used parts of the API.
#ifndef NOMINMAX
 #define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
 #define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
