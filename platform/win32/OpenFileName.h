#pragma once
// The record of the file-open call and its flags. The rules behind it live with the
// dialog, in platform/filedialog; so does the call itself, GetOpenFileNameA, beside the
// dialog window that it shows.
#include "platform/win32/WinTypes.h"

// Our dialog never shows a read-only box, checks no existence and never changes the
// current directory, so these flags ask for what it does anyway.
inline constexpr DWORD OFN_HIDEREADONLY = 0x4;
inline constexpr DWORD OFN_NOCHANGEDIR = 0x8;
inline constexpr DWORD OFN_EXPLORER = 0x80000;
inline constexpr DWORD OFN_ENABLESIZING = 0x800000;

// The size of a path buffer, closing NUL included.
inline constexpr DWORD MAX_PATH = 260;

struct OPENFILENAMEA {
    DWORD lStructSize = sizeof(OPENFILENAMEA);
    HWND hwndOwner = nullptr;
    // Label and pattern pieces, each closed by a NUL, the list by a second NUL.
    const char* lpstrFilter = nullptr;
    DWORD nFilterIndex = 0;     // counted from 1; the selected entry on return
    char* lpstrFile = nullptr;  // the initial name; the confirmed full path on return
    DWORD nMaxFile = 0;         // size of lpstrFile, closing NUL included
    const char* lpstrInitialDir = nullptr;
    const char* lpstrTitle = nullptr;  // none: "Open"
    DWORD Flags = 0;
    const char* lpstrDefExt = nullptr;
};
