// Given to the library's Windows build before its own code: its CreateFile becomes TarvikOpenTable
// (search/tablefolders_win.cpp), which takes the UTF-8 names the engine hands it.
#pragma once
#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif
HANDLE TarvikOpenTable(const char* name, DWORD access, DWORD share, SECURITY_ATTRIBUTES* security, DWORD disposition,
                       DWORD flags, HANDLE model);
#ifdef __cplusplus
}
#endif
#undef CreateFile
#define CreateFile TarvikOpenTable
