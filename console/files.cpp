// What both sides of the file layer share.
#include "console/files.h"

#include <cstdint>
#include <filesystem>
#include <system_error>

#include "console/console.h"
#include "console/platform.h"

// Takes over the file: on an empty one it is closed here and the caller gets nullptr. Reading a
// byte and pushing it back leaves the position at the start.
FILE* CheckNotEmpty(FILE* file, std::string& why) {
  int first = std::getc(file);
  if (first == EOF) {
    why = ": empty";
    std::fclose(file);
    return nullptr;
  }
  std::ungetc(first, file);
  return file;
}

std::string FileBehindLinks(const char* path) {
  namespace fs = std::filesystem;
  fs::path target = PathFromUtf8(path);
  std::error_code error;
  // The limit ends a circle of links. A name that does not exist is no link, so it comes back as
  // it is.
  for (int links = 0; links < 40 && fs::is_symlink(fs::symlink_status(target, error)); links++) {
    fs::path next = fs::read_symlink(target, error);
    if (error) break;
    // A relative link counts from the folder that holds it: /a/b pointing to c gives /a/c.
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  return Utf8FromPath(target);
}

bool IsValidUtf8(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    unsigned char c = text[i];
    int more = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    // Bytes C0 and C1 could only begin overlong forms of ASCII. The last test keeps the loop below
    // inside the text: C3 as the final byte wants one more, but 1 <= 1 fails it.
    if (more < 0 || (more == 1 && c < 0xC2) || text.size() - i <= size_t(more)) return false;
    for (int k = 1; k <= more; k++)
      if ((static_cast<unsigned char>(text[i + size_t(k)]) & 0xC0) != 0x80) return false;
    i += size_t(more) + 1;
  }
  return true;
}

std::filesystem::path PathFromUtf8(const std::string& name) {
  return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

std::string Utf8FromPath(const std::filesystem::path& path) {
  std::u8string name = path.u8string();
  return std::string(name.begin(), name.end());
}

std::string TemporaryName(const std::string& target) {
  // Seeded once, then stepped at each call, so a retry after a name clash gets a different name.
  static uint64_t state = uint64_t(NowMs()) ^ uint64_t(reinterpret_cast<uintptr_t>(&state));
  state = state * 6364136223846793005ULL + 1442695040888963407ULL;
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, ".%08x.tmp", unsigned(state >> 32));
  return target + suffix;
}

bool SaveWholeFile(const char* path, const std::string& bytes, std::string& why) {
  SafeSave save;
  if (!BeginSave(save, path, why)) return false;
  // A failed write is not seen here: it stays in save.error, and FinishSave reports it.
  SaveMore(save, bytes);
  return FinishSave(save, why);
}
