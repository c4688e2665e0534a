#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "shell/settings.h"

namespace {

void LoadText(const std::string& text) {
  // One name per process: the 32-bit and 64-bit runs share this folder.
  std::string name = "settings_test_" + std::to_string(getpid()) + ".ini";
  const char* path = name.c_str();
  FILE* file = std::fopen(path, "w");
  std::fputs(text.c_str(), file);
  std::fclose(file);
  LoadSettings(path);
  std::remove(path);
}

}  // namespace

TEST(Settings, MissingFileGivesDefaults) {
  LoadSettings("no/such/Tarvik.ini");
  EXPECT_EQ(settings.count, 0);
  EXPECT_EQ(GetSettingInt("WriteLog", 0), 0);
  EXPECT_DOUBLE_EQ(GetSettingDouble("HashMB", 32), 32.0);
}

TEST(Settings, KeysValuesAndWordRules) {
  LoadText(
      "hashmb 16\n"
      "HashMB\t99\n"
      "   HashMB   64 128\n"
      "HashMB 128\n"
      "lonely\n"
      "UCI_LimitStrength true\n"
      "UCI_Elo 1800\n"
      "Half 0.5");
  EXPECT_DOUBLE_EQ(GetSettingDouble("HashMB", 32), 64.0);  // first of two lines; third word ignored
  EXPECT_EQ(GetSettingInt("hashmb", 0), 16);               // keys are case-sensitive
  EXPECT_EQ(GetSettingInt("HashMB\t99", -1), -1);          // a tab is no separator: one word, no entry
  EXPECT_EQ(GetSettingInt("lonely", -1), -1);
  EXPECT_EQ(GetSettingInt("UCI_LimitStrength", 7), 0);      // words read as 0
  EXPECT_EQ(GetSettingInt("UCI_Elo", 2500), 1800);
  EXPECT_DOUBLE_EQ(GetSettingDouble("Half", 32), 0.5);      // last line without a line feed
}

TEST(Settings, LongLinesAndManyEntriesStayInBounds) {
  std::string text(300, 'k');
  text += " 5\n";  // a key longer than the store is cut to 256 characters
  for (int i = 0; i < 300; i++) text += "Key" + std::to_string(i) + " " + std::to_string(i) + "\n";
  LoadText(text);
  EXPECT_EQ(settings.count, MAX_SETTINGS);
  EXPECT_EQ(std::string(settings.entries[0].key).size(), 256u);
  EXPECT_EQ(GetSettingInt("Key0", -1), 0);
  EXPECT_EQ(GetSettingInt("Key299", -1), -1);  // beyond the store: dropped, nothing overwritten
}
