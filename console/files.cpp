// What both sides of the file layer share.
#include "console/files.h"

#include <cstdint>
#include <filesystem>
#include <system_error>

#include "console/console.h"
#include "console/platform.h"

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
  fs::path target = path;
  std::error_code error;
  for (int links = 0; links < 40 && fs::is_symlink(fs::symlink_status(target, error)); links++) {
    fs::path next = fs::read_symlink(target, error);
    if (error) break;
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  return target.string();
}

std::filesystem::path PathFromUtf8(const std::string& name) {
  return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

std::string Utf8FromPath(const std::filesystem::path& path) {
  std::u8string name = path.u8string();
  return std::string(name.begin(), name.end());
}

std::string TemporaryName(const std::string& target) {
  static uint64_t state = uint64_t(NowMs()) ^ uint64_t(reinterpret_cast<uintptr_t>(&state));
  state = state * 6364136223846793005ULL + 1442695040888963407ULL;
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, ".%08x.tmp", unsigned(state >> 32));
  return target + suffix;
}

bool SaveWholeFile(const char* path, const std::string& bytes, std::string& why) {
  SafeSave save;
  if (!BeginSave(save, path, why)) return false;
  SaveMore(save, bytes);
  return FinishSave(save, why);
}
