// The Windows side of the file layer, on KERNEL32 and the C runtime.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstring>

#include "console/files.h"
#include "console/platform.h"

FILE* OpenRegularFile(const char* path, bool binary, std::string& why) {
  why.clear();
  DWORD attributes = GetFileAttributesA(path);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    why = ": a directory";
    return nullptr;
  }
  FILE* file = std::fopen(path, binary ? "rb" : "r");
  if (!file) {
    if (errno != ENOENT) why = std::string(": ") + std::strerror(errno);
    return nullptr;
  }
  if (GetFileType(HANDLE(_get_osfhandle(_fileno(file)))) != FILE_TYPE_DISK) {
    why = ": not a regular file";
    std::fclose(file);
    return nullptr;
  }
  return CheckNotEmpty(file, why);
}
