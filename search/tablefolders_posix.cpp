// The library sees the accepted files through a folder of links to them, made for each loading.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <system_error>

#include "search/tablebase.h"
#include "search/tablefolders.h"

namespace {

namespace fs = std::filesystem;

constexpr char FOLDER_PREFIX[] = "tarvik-tablebases-";
// A folder younger than this may be one that another engine has made and not yet locked.
constexpr auto ORPHAN_AGE = std::chrono::minutes(1);

bool OnlyLinks(const fs::path& folder) {
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
    if (!entry.is_symlink(error)) return false;
  return !error;
}

// The folders of this user's engines that ended without removing theirs (killed): nobody holds their lock.
void RemoveOrphans(const fs::path& temp) {
  std::error_code error;
  const auto now = fs::file_time_type::clock::now();
  for (const fs::directory_entry& entry : fs::directory_iterator(temp, error)) {
    const fs::path& folder = entry.path();
    struct stat info;
    if (folder.filename().string().rfind(FOLDER_PREFIX, 0) != 0 || lstat(folder.c_str(), &info) != 0 ||
        !S_ISDIR(info.st_mode) || info.st_uid != getuid())
      continue;
    std::error_code timeError;
    auto written = fs::last_write_time(folder, timeError);
    if (timeError || now - written < ORPHAN_AGE) continue;
    int lock = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock < 0) continue;
    if (flock(lock, LOCK_EX | LOCK_NB) == 0 && OnlyLinks(folder)) {
      std::error_code removeError;
      fs::remove_all(folder, removeError);
    }
    close(lock);
  }
}

}  // namespace

std::string ShowTables(Tablebases& tables, const std::vector<std::string>&,
                       const std::map<std::string, std::string>& accepted) {
  std::error_code error;
  fs::path temp = fs::temp_directory_path(error);
  if (error) return "";
  RemoveOrphans(temp);
  std::string folder = (temp / (std::string(FOLDER_PREFIX) + "XXXXXX")).string();
  if (!mkdtemp(folder.data())) return "";
  tables.linkFolder = folder;
  tables.linkFolderLock = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (tables.linkFolderLock >= 0) flock(tables.linkFolderLock, LOCK_EX | LOCK_NB);
  for (const auto& [name, file] : accepted) {
    fs::create_symlink(fs::absolute(file, error), fs::path(folder) / name, error);
    if (error) return "";
  }
  return folder;
}

void HideTables(Tablebases& tables) {
  if (tables.linkFolder.empty()) return;
  std::error_code error;
  fs::remove_all(tables.linkFolder, error);
  tables.linkFolder.clear();
  if (tables.linkFolderLock >= 0) close(tables.linkFolderLock);
  tables.linkFolderLock = -1;
}
