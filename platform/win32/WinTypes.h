#pragma once
// The plain types that the system-call stand-ins share. Other headers of this layer may
// declare the same aliases and values; the repeats below are identical and harmless.
#include <cstdint>

using BOOL = int;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;

#ifndef FALSE
#define FALSE 0
#endif
#ifndef TRUE
#define TRUE 1
#endif

// A window handle. Our dialogs take the Qt widget of the owning window, or none.
using HWND = void*;
