// The library sees the accepted files through a folder of links to them, made for each loading.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "search/tablebase.h"
#include "search/tablefolders.h"

std::string ShowTables(Tablebases& tables, const std::vector<std::string>&,
                       const std::map<std::string, std::string>& accepted) {
  namespace fs = std::filesystem;
  std::error_code error;
  std::string folder = (fs::temp_directory_path(error) / "tarvik-tables-XXXXXX").string();
  if (error || !mkdtemp(folder.data())) return "";
  tables.linkFolder = folder;
  for (const auto& [name, file] : accepted) {
    fs::create_symlink(fs::absolute(file, error), fs::path(folder) / name, error);
    if (error) return "";
  }
  return folder;
}

void HideTables(Tablebases& tables) {
  if (tables.linkFolder.empty()) return;
  std::error_code error;
  std::filesystem::remove_all(tables.linkFolder, error);
  tables.linkFolder.clear();
}
