// The library, built from source for Windows, opens its files through TarvikOpenTable
// (search/fathom_win.h makes its CreateFile this): with the wide call, from UTF-8 names, and only files that pass their
// checks.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <filesystem>

#include "console/files.h"
#include "search/tablefile.h"
#include "search/tablefolders.h"

std::string ShowTables(Tablebases&, const std::vector<std::string>& folders,
                       const std::map<std::string, std::string>&) {
  std::string path;
  for (const std::string& folder : folders) path += (path.empty() ? "" : ";") + folder;
  return path;
}

void HideTables(Tablebases&) {}

extern "C" HANDLE TarvikOpenTable(const char* name, DWORD access, DWORD share, SECURITY_ATTRIBUTES* security,
                                  DWORD disposition, DWORD flags, HANDLE model) {
  std::filesystem::path file = PathFromUtf8(name);
  std::string stem = Utf8FromPath(file.stem()), type = Utf8FromPath(file.extension());
  if (IsTableName(stem) && !TableFileFault(name, stem, type == ".rtbz", CHECK_AT_LOAD).empty()) {
    SetLastError(ERROR_FILE_INVALID);
    return INVALID_HANDLE_VALUE;
  }
  return CreateFileW(file.c_str(), access, share, security, disposition, flags, model);
}
