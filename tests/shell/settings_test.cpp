#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "shell/settings.h"

namespace {

// One name per process: the 32-bit and 64-bit runs share this folder.
std::string SettingsName() { return "settings_test_" + std::to_string(getpid()) + ".ini"; }

Settings LoadText(const std::string& text) {
  std::string name = SettingsName();
  FILE* file = std::fopen(name.c_str(), "wb");
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
  Settings settings = LoadSettings(name.c_str());
  std::remove(name.c_str());
  return settings;
}

// The text as UTF-16 with its byte-order mark, as Windows tools save it.
std::string Utf16(const std::u16string& text, bool bigEndian) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t unit : text) {
    char high = char(unit >> 8), low = char(unit & 0xFF);
    bytes += bigEndian ? std::string{high, low} : std::string{low, high};
  }
  return bytes;
}

}  // namespace

TEST(Settings, MissingFileGivesDefaults) {
  Settings settings;
  settings = LoadSettings("no/such/Tarvik.ini");
  EXPECT_EQ(settings.count, 0);
  EXPECT_EQ(GetSettingInt(settings, "WriteLog", 0), 0);
  EXPECT_DOUBLE_EQ(GetSettingDouble(settings, "HashMB", 32), 32.0);
}

TEST(Settings, KeysValuesAndWordRules) {
  Settings settings;
  settings = LoadText(
      "hashmb 16\n"
      "HashMB\t99\n"
      "   HashMB   64 128\n"
      "HashMB 128\n"
      "lonely\n"
      "UCI_LimitStrength true\n"
      "UCI_Elo 1800\n"
      "Half 0.5");
  EXPECT_DOUBLE_EQ(GetSettingDouble(settings, "HashMB", 32), 64.0);  // first of two lines; third word ignored
  EXPECT_EQ(GetSettingInt(settings, "hashmb", 0), 16);               // keys are case-sensitive
  EXPECT_EQ(GetSettingInt(settings, "HashMB\t99", -1), -1);          // a tab is no separator: one word, no entry
  EXPECT_EQ(GetSettingInt(settings, "lonely", -1), -1);
  EXPECT_EQ(GetSettingInt(settings, "UCI_LimitStrength", 7), 0);  // words read as 0
  EXPECT_EQ(GetSettingInt(settings, "UCI_Elo", 2500), 1800);
  EXPECT_DOUBLE_EQ(GetSettingDouble(settings, "Half", 32), 0.5);  // last line without a line feed
}

TEST(Settings, LongLinesAndManyEntriesStayInBounds) {
  Settings settings;
  std::string text(300, 'k');
  text += " 5\n";  // a line of any length is read whole
  for (int i = 0; i < 300; i++) text += "Key" + std::to_string(i) + " " + std::to_string(i) + "\n";
  settings = LoadText(text);
  EXPECT_EQ(settings.count, MAX_SETTINGS);
  EXPECT_EQ(settings.entries[0].key.size(), 300u);
  EXPECT_EQ(GetSettingInt(settings, "Key0", -1), 0);
  EXPECT_EQ(GetSettingInt(settings, "Key299", -1), -1);  // beyond the store: dropped, nothing overwritten, said once
  ASSERT_EQ(settings.problems.size(), 1u);
  EXPECT_EQ(settings.problems[0],
            std::string(SettingsName()) + " line 257: more than 256 entries; the rest is not read");
}

// Byte-order marks, Windows and old Mac line ends and UTF-16 files give the same entries as plain text.
TEST(Settings, EncodingsAndLineEnds) {
  Settings settings;
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"plain", "HashMB 64\nUCI_Elo 1800\n"},
      {"UTF-8 mark", "\xEF\xBB\xBFHashMB 64\nUCI_Elo 1800\n"},
      {"CR LF", "HashMB 64\r\nUCI_Elo 1800\r\n"},
      {"CR alone", "HashMB 64\rUCI_Elo 1800\r"},
      {"all three", "HashMB 64\r\rUCI_Elo 1800\n"},
      {"UTF-16 LE", Utf16(u"HashMB 64\r\nUCI_Elo 1800\r\n", false)},
      {"UTF-16 BE", Utf16(u"HashMB 64\nUCI_Elo 1800", true)},
  };
  for (const Case& c : cases) {
    settings = LoadText(c.bytes);
    EXPECT_EQ(settings.count, 2) << c.what;
    EXPECT_EQ(settings.entries[0].key, "HashMB") << c.what;
    EXPECT_EQ(settings.entries[0].value, "64") << c.what;
    EXPECT_EQ(GetSettingInt(settings, "UCI_Elo", 0), 1800) << c.what;
    EXPECT_TRUE(settings.problems.empty()) << c.what;
  }
  settings = LoadText(Utf16(u"SyzygyPath C:\\Tafeln \u00fc\U0001F600", false));  // beyond ASCII: UTF-8
  EXPECT_EQ(settings.entries[0].text, "C:\\Tafeln \xC3\xBC\xF0\x9F\x98\x80");
}

// A value is the second word; the whole rest of the line is kept for values with spaces, however long.
TEST(Settings, LineNumbersAndWholeText) {
  Settings settings;
  std::string path(5000, 'p');
  settings = LoadText("\n  Path  " + path + " and more  \nlonely\nHashMB 8");
  ASSERT_EQ(settings.count, 2);
  EXPECT_EQ(settings.entries[0].line, 2);
  EXPECT_EQ(settings.entries[0].value, path);
  EXPECT_EQ(settings.entries[0].text, path + " and more");
  EXPECT_EQ(settings.entries[1].line, 4);
  ASSERT_EQ(settings.problems.size(), 1u);
  EXPECT_EQ(settings.problems[0], SettingsName() + " line 3: lonely has no value");
}

// A directory or a FIFO is no settings file: it is named, never waited on.
TEST(Settings, OnlyRegularFilesAreRead) {
  Settings settings;
  std::string name = SettingsName();
  ASSERT_EQ(mkfifo(name.c_str(), 0600), 0);
  settings = LoadSettings(name.c_str());
  std::remove(name.c_str());
  EXPECT_EQ(settings.count, 0);
  ASSERT_EQ(settings.problems.size(), 1u);
  EXPECT_EQ(settings.problems[0], name + ": not a regular file; it is not read");
  ASSERT_EQ(mkdir(name.c_str(), 0700), 0);
  settings = LoadSettings(name.c_str());
  rmdir(name.c_str());
  ASSERT_EQ(settings.problems.size(), 1u);
  EXPECT_EQ(settings.problems[0], name + ": a directory; it is not read");
  settings = LoadText("");
  EXPECT_TRUE(settings.problems.empty());  // an empty file is no mistake
}
