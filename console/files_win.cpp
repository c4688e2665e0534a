// The Windows side of the file layer, on KERNEL32 and the C runtime.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "console/files.h"
#include "console/platform.h"

namespace {

// Windows's own names are UTF-16; the engine's are UTF-8.
std::wstring Wide(const std::string& text, UINT codePage = CP_UTF8) {
  // The first call only measures. The length is passed explicitly, so n counts no terminator;
  // empty text or a failed conversion gives 0 and so an empty string.
  int n = MultiByteToWideChar(codePage, 0, text.data(), int(text.size()), nullptr, 0);
  std::wstring wide(size_t(std::max(n, 0)), L'\0');
  if (n > 0) MultiByteToWideChar(codePage, 0, text.data(), int(text.size()), wide.data(), n);
  return wide;
}

std::string Narrow(const wchar_t* text, size_t length) {
  int n = WideCharToMultiByte(CP_UTF8, 0, text, int(length), nullptr, 0, nullptr, nullptr);
  std::string narrow(size_t(std::max(n, 0)), '\0');
  if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text, int(length), narrow.data(), n, nullptr, nullptr);
  return narrow;
}

}  // namespace

// Valid UTF-8, plain ASCII included, stays untouched; other bytes are read in the system's ANSI
// code page and go through UTF-16 to UTF-8.
void TextToUtf8(std::string& text) {
  if (IsValidUtf8(text)) return;
  std::wstring wide = Wide(text, CP_ACP);
  text = Narrow(wide.data(), wide.size());
}

FILE* OpenRegularFile(const char* path, bool binary, std::string& why) {
  why.clear();
  DWORD attributes = GetFileAttributesW(Wide(path).c_str());
  // Checked before opening, since _wfopen on a directory reports only a permission error.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    why = ": a directory";
    return nullptr;
  }
  FILE* file = _wfopen(Wide(path).c_str(), binary ? L"rb" : L"r");
  if (!file) {
    // A missing file leaves why empty, so a caller can tell it from a file that exists but cannot
    // be opened.
    if (errno != ENOENT) why = std::string(": ") + std::strerror(errno);
    return nullptr;
  }
  // Device names such as NUL open without an error, so the type is asked of the open handle.
  if (GetFileType(HANDLE(_get_osfhandle(_fileno(file)))) != FILE_TYPE_DISK) {
    why = ": not a regular file";
    std::fclose(file);
    return nullptr;
  }
  return CheckNotEmpty(file, why);
}

std::string ProgramFolder() {
  wchar_t path[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return "";  // a longer path is cut short
  std::string program = Narrow(path, n);
  size_t separator = program.find_last_of("\\/");
  // The folder comes without its last separator: C:\tools\x.exe gives C:\tools.
  return separator == std::string::npos ? "" : program.substr(0, separator);
}

// A failed query gives 0, the same as an empty file.
uint64_t OpenFileSize(FILE* file) {
  LARGE_INTEGER size;
  return GetFileSizeEx(HANDLE(_get_osfhandle(_fileno(file))), &size) ? uint64_t(size.QuadPart) : 0;
}

namespace {

// The system's words for an error, on one line.
std::string Reason(DWORD error) {
  char text[256] = "";
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                                sizeof text, nullptr);
  // System messages usually end in a full stop and CR LF: "Access is denied." with its line end
  // becomes "Access is denied".
  while (length > 0 &&
         (text[length - 1] == '\r' || text[length - 1] == '\n' || text[length - 1] == '.' || text[length - 1] == ' '))
    length--;
  if (length == 0) return ": Windows error " + std::to_string(error);
  std::string words(text, length);
  TextToUtf8(words);
  return ": " + words;
}

bool WriteAll(HANDLE file, const std::string& bytes) {
  for (size_t done = 0; done < bytes.size();) {
    DWORD written = 0;
    // At most 1 MiB a call, so the cast to DWORD cannot truncate: 2.5 MiB takes at least three
    // writes.
    DWORD chunk = DWORD(std::min<size_t>(bytes.size() - done, 1 << 20));
    // A write that succeeds with no bytes would otherwise repeat forever.
    if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0) return false;
    done += written;
  }
  return true;
}

}  // namespace

// Opens a new file beside the target, which itself stays untouched until FinishSave moves the new
// one over it. SaveMore may run any number of times between; AbandonSave drops the attempt
// instead.
bool BeginSave(SafeSave& save, const char* path, std::string& why) {
  save = SafeSave{};
  save.target = FileBehindLinks(path);
  DWORD attributes = GetFileAttributesW(Wide(save.target).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
      why = ": a directory";
      return false;
    }
    // MoveFileEx would replace it: the mark is the user's word that it stays as it is.
    if (attributes & FILE_ATTRIBUTE_READONLY) {
      why = ": read-only";
      return false;
    }
  }
  for (int attempt = 0; attempt < 100; attempt++) {
    save.temporary = TemporaryName(save.target);
    // CREATE_NEW fails on any existing name, a link included.
    HANDLE file = CreateFileW(Wide(save.temporary).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      DWORD error = GetLastError();
      // Only a taken name is worth another try; any other error ends the save at once.
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
      why = Reason(error);
      return false;
    }
    save.handle = intptr_t(file);
    return true;
  }
  why = ": no free temporary name beside it";
  return false;
}

// The first error sticks and later pieces are skipped; the caller hears of it from FinishSave.
void SaveMore(SafeSave& save, const std::string& bytes) {
  if (save.error == 0 && !WriteAll(HANDLE(save.handle), bytes)) save.error = int(GetLastError());
}

bool FinishSave(SafeSave& save, std::string& why) {
  HANDLE file = HANDLE(save.handle);
  save.handle = -1;
  // Closed before the move, because the handle was opened without sharing and would block it. An
  // earlier write error takes precedence over one from closing.
  if (!CloseHandle(file) && save.error == 0) save.error = int(GetLastError());
  if (save.error == 0 && MoveFileExW(Wide(save.temporary).c_str(), Wide(save.target).c_str(),
                                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return true;
  // Read before DeleteFileW, which can overwrite the last error.
  if (save.error == 0) save.error = int(GetLastError());
  DeleteFileW(Wide(save.temporary).c_str());
  why = Reason(DWORD(save.error));
  return false;
}

void AbandonSave(SafeSave& save) {
  // After FinishSave, whether it succeeded or failed, the handle is -1 and nothing is left to
  // undo.
  if (save.handle == -1) return;
  CloseHandle(HANDLE(save.handle));
  save.handle = -1;
  DeleteFileW(Wide(save.temporary).c_str());
}
