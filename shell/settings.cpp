#include "shell/settings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "shell/words.h"

Settings settings;

namespace {

void CopyCut(char* target, const char* source) {
  std::strncpy(target, source, 256);
  target[256] = 0;
}

const SettingEntry* FindSetting(const char* key) {
  for (int i = 0; i < settings.count; i++)
    if (std::strcmp(settings.entries[i].key, key) == 0) return &settings.entries[i];
  return nullptr;
}

}  // namespace

void LoadSettings(const char* path) {
  settings.count = 0;
  FILE* file = std::fopen(path, "r");
  if (!file) return;
  char line[513];
  while (std::fgets(line, sizeof line, file)) {
    size_t length = std::strlen(line);
    if (length > 0 && line[length - 1] == '\n') line[length - 1] = 0;
    std::vector<std::string> words = SplitWords(line);
    if (words.empty()) continue;
    // A file with more entries than the store holds keeps its first ones.
    if (settings.count == MAX_SETTINGS) continue;
    SettingEntry& entry = settings.entries[settings.count];
    CopyCut(entry.key, words[0].c_str());
    entry.value[0] = 0;
    if (words.size() > 1) {
      CopyCut(entry.value, words[1].c_str());
      settings.count++;
    }
  }
  std::fclose(file);
}

int GetSettingInt(const char* key, int defaultValue) {
  const SettingEntry* entry = FindSetting(key);
  return entry ? std::atoi(entry->value) : defaultValue;
}

double GetSettingDouble(const char* key, double defaultValue) {
  const SettingEntry* entry = FindSetting(key);
  return entry ? std::atof(entry->value) : defaultValue;
}
