/*
 * Cuts a path at each separator into trimmed folder names, in their order and with duplicates
 * kept.
 */
#include "search/tablefolders.h"

#ifdef _WIN32
constexpr char PATH_SEPARATOR = ';';
#else
constexpr char PATH_SEPARATOR = ':';
#endif

std::vector<std::string> SplitFolders(const std::string& path) {
  std::vector<std::string> folders;
  for (size_t start = 0; start <= path.size();) {
    size_t end = path.find(PATH_SEPARATOR, start);
    if (end == std::string::npos) end = path.size();
    size_t first = path.find_first_not_of(" \t", start);
    size_t last = path.find_last_not_of(" \t", end == 0 ? 0 : end - 1);
    // Drops blank pieces: in "a: :b", split at ':', the search from 2 first stops at 3, which is
    // end itself.
    if (first != std::string::npos && first < end && last != std::string::npos && last >= first)
      folders.push_back(path.substr(first, last - first + 1));
    start = end + 1;
  }
  return folders;
}
