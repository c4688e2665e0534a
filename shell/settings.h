// Tarvik.ini: key and value per line, read once at start-up, and the options it sets.
#pragma once
#include <string>
#include <vector>

struct SettingEntry {
  std::string key;
  std::string value;  // the second word
  std::string text;   // the line after the key, for values with spaces
  int line = 0;       // its line number in the file
};

constexpr int MAX_SETTINGS = 256;

struct Settings {
  SettingEntry entries[MAX_SETTINGS];
  int count = 0;
  std::string path;  // the file's name, for the messages
  // What the file held that is no entry, one line each, said once the protocol is known.
  std::vector<std::string> problems;
};

struct Session;

// Lines of any length; a UTF-8 byte-order mark is skipped, UTF-16 with its mark is read as well.
Settings LoadSettings(const char* path);
int GetSettingInt(const Settings& settings, const char* key, int defaultValue);
double GetSettingDouble(const Settings& settings, const char* key, double defaultValue);
// The first entry of the key; nullptr for none.
const SettingEntry* FindSetting(const Settings& settings, const char* key);

// Start-up: every option from the settings or its default; an unknown key or a bad value is said in
// one line.
void ApplySettings(Session& s, const Settings& settings);
