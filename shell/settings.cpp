#include "shell/settings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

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
    char* save = nullptr;
    char* key = strtok_r(line, " ", &save);
    if (!key) continue;
    // A file with more entries than the store holds keeps its first ones.
    if (settings.count == MAX_SETTINGS) continue;
    SettingEntry& entry = settings.entries[settings.count];
    CopyCut(entry.key, key);
    entry.value[0] = 0;
    char* value = strtok_r(nullptr, " ", &save);
    if (value) {
      CopyCut(entry.value, value);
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
