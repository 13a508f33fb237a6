#pragma once
// The plain types that the system-call stand-ins share.
#include <cstdint>

using BOOL = int;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LPSTR = char*;
using LPBYTE = unsigned char*;
using HANDLE = void*;

#ifndef FALSE
#define FALSE 0
#endif
#ifndef TRUE
#define TRUE 1
#endif

// A window handle. Our dialogs take the Qt widget of the owning window, or none.
using HWND = void*;
