// Tarvik.ini: key and value per line, read once at start-up.
#pragma once

struct SettingEntry {
  char key[257];
  char value[257];
};

constexpr int MAX_SETTINGS = 256;

struct Settings {
  SettingEntry entries[MAX_SETTINGS];
  int count;
};

extern Settings settings;

void LoadSettings(const char* path);
int GetSettingInt(const char* key, int defaultValue);
double GetSettingDouble(const char* key, double defaultValue);
