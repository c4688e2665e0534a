// The folders a tablebase path names, and how the probing library is shown the files that passed
// their checks (search/tablefile), since it looks for the files by name itself.
#pragma once
#include <map>
#include <string>
#include <vector>

struct Tablebases;

// The folders of path, separated by ':' (';' on Windows); spaces around a separator belong to no name.
std::vector<std::string> SplitFolders(const std::string& path);
// The path to give the library so that it finds the files of accepted (file name: its path) and no
// others, from folders.
std::string ShowTables(Tablebases& tables, const std::vector<std::string>& folders,
                       const std::map<std::string, std::string>& accepted);
// Undoes what ShowTables left behind.
void HideTables(Tablebases& tables);
