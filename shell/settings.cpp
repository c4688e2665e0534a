/*
 * Turns a text file of keys and values into option values and applies them to a session.
 * LoadSettings reads the whole file, decodes it, cuts it into lines and stores the entries in file
 * order; ApplySettings then matches them against the option table. Loading only gathers its
 * troubles in Settings::problems, and ApplySettings prints them through Tell, so the session's
 * protocol must be set before that call. Without a readable file there are no entries and the
 * options get their defaults.
 */
#include "shell/settings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/files.h"
#include "shell/options.h"
#include "shell/report.h"
#include "shell/session.h"
#include "shell/words.h"

namespace {

// Keys of Tarvik.ini that are no option.
const char* const OTHER_KEYS[] = {"WriteLog"};

// The lead byte tells the length and each further byte carries six bits: 0xE9 becomes C3 A9.
void AppendUtf8(std::string& out, unsigned code) {
  if (code < 0x80) {
    out += char(code);
  } else if (code < 0x800) {
    out += char(0xC0 | (code >> 6));
    out += char(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += char(0xE0 | (code >> 12));
    out += char(0x80 | ((code >> 6) & 0x3F));
    out += char(0x80 | (code & 0x3F));
  } else {
    out += char(0xF0 | (code >> 18));
    out += char(0x80 | ((code >> 12) & 0x3F));
    out += char(0x80 | ((code >> 6) & 0x3F));
    out += char(0x80 | (code & 0x3F));
  }
}

// Windows editors and shells save text as UTF-16 with a mark; the keys are ASCII either way.
std::string FromUtf16(const std::string& bytes, bool bigEndian) {
  std::string out;
  // Reads two bytes, so the caller must make sure that i + 1 is inside the string.
  auto unit = [&](size_t i) {
    unsigned a = uint8_t(bytes[i]), b = uint8_t(bytes[i + 1]);
    return bigEndian ? a << 8 | b : b << 8 | a;
  };
  // Starts behind the two-byte mark; an odd byte at the end is dropped.
  for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
    unsigned code = unit(i);
    // A high and a low surrogate make one character: D83D DE00 gives 0x10000 + (0x3D << 10) +
    // 0x200 = 0x1F600. The second step of i skips the low half.
    if (code >= 0xD800 && code < 0xDC00 && i + 3 < bytes.size()) {
      unsigned low = unit(i + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    AppendUtf8(out, code);
  }
  return out;
}

std::string Decoded(const std::string& bytes) {
  // compare stops at the end of a short string, so a file of one or two bytes is simply no match.
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) return bytes.substr(3);
  if (bytes.compare(0, 2, "\xFF\xFE") == 0) return FromUtf16(bytes, false);
  if (bytes.compare(0, 2, "\xFE\xFF") == 0) return FromUtf16(bytes, true);
  std::string text = bytes;
  TextToUtf8(text);  // on Windows, a file saved in the ANSI code page
  return text;
}

// The whole file; false when it is no regular file (a FIFO would block start-up), is empty or cannot be read.
bool ReadWholeFile(Settings& settings, const char* path, std::string& bytes) {
  std::string why;
  FILE* file = OpenRegularFile(path, true, why);
  if (!file) {
    // A missing reason or an empty file passes without a message.
    if (!why.empty() && why != ": empty") settings.problems.push_back(std::string(path) + why + "; it is not read");
    return false;
  }
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
  bool failed = std::ferror(file) != 0;
  std::fclose(file);
  // What was read before the error is not used either: LoadSettings returns without entries on
  // false.
  if (failed) settings.problems.push_back(std::string(path) + ": cannot be read; it is not used");
  return !failed;
}

// False once the store is full: the rest of the file is not read.
bool AddLine(Settings& settings, const char* path, const std::string& line, int number) {
  std::vector<std::string> words = SplitWords(line.c_str());
  if (words.empty()) return true;
  std::string where = std::string(path) + " line " + std::to_string(number) + ": ";
  if (words.size() == 1) {
    settings.problems.push_back(where + words[0] + " has no value");
    return true;
  }
  // Tested after the blank and valueless lines, which take no slot; the 257th entry is the one
  // refused.
  if (settings.count == MAX_SETTINGS) {
    settings.problems.push_back(where + "more than " + std::to_string(MAX_SETTINGS) + " entries; the rest is not read");
    return false;
  }
  SettingEntry& entry = settings.entries[settings.count++];
  entry.key = words[0];
  entry.value = words[1];
  // Searching from behind the key keeps the inner spaces and drops the outer ones: "Key  a b "
  // gives the value "a" and the text "a b".
  size_t start = line.find_first_not_of(' ', line.find(words[0]) + words[0].size());
  entry.text = line.substr(start, line.find_last_not_of(' ') + 1 - start);
  entry.line = number;
  return true;
}

}  // namespace

Settings LoadSettings(const char* path) {
  Settings settings;
  settings.path = path;
  std::string bytes;
  if (!ReadWholeFile(settings, path, bytes)) return settings;
  std::string text = Decoded(bytes);
  int number = 0;
  for (size_t start = 0; start < text.size();) {
    // CR, LF and CR LF each end a line
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    if (!AddLine(settings, path, text.substr(start, end - start), ++number)) break;
    // At the end of the text this moves start past size() and ends the loop. CR LF is skipped as a
    // pair, or line numbers would count it twice.
    start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return settings;
}

// Keys must match exactly, case included. The pointer goes into settings and lives no longer than
// it does.
const SettingEntry* FindSetting(const Settings& settings, const char* key) {
  for (int i = 0; i < settings.count; i++)
    if (settings.entries[i].key == key) return &settings.entries[i];
  return nullptr;
}

// The default stands in for a missing key only; a value that does not start with a number reads as
// 0.
int GetSettingInt(const Settings& settings, const char* key, int defaultValue) {
  const SettingEntry* entry = FindSetting(settings, key);
  return entry ? std::atoi(entry->value.c_str()) : defaultValue;
}

double GetSettingDouble(const Settings& settings, const char* key, double defaultValue) {
  const SettingEntry* entry = FindSetting(settings, key);
  return entry ? std::atof(entry->value.c_str()) : defaultValue;
}

// Parses every entry first and applies afterwards in table order, so the order of lines in the
// file does not matter.
void ApplySettings(Session& s, const Settings& settings) {
  constexpr size_t MAX_TOLD = 10;  // a file of junk is not repeated line by line
  const std::vector<OptionRow>& options = OptionTable();
  std::vector<std::string> problems = settings.problems;
  std::vector<OptionValue> values(options.size());
  std::vector<bool> given(options.size(), false);
  for (int i = 0; i < settings.count; i++) {
    const SettingEntry& entry = settings.entries[i];
    std::string where = settings.path + " line " + std::to_string(entry.line) + ": ";
    size_t index = 0;
    while (index < options.size() && !(options[index].settingKey && entry.key == options[index].settingKey)) index++;
    if (index == options.size()) {
      bool other = false;
      for (const char* key : OTHER_KEYS) other = other || entry.key == key;
      if (!other) problems.push_back(where + "unknown key " + Quoted(entry.key));
      continue;
    }
    const OptionRow& row = options[index];
    // Compares addresses within the same array. A later duplicate is skipped even when the first
    // one had a bad value.
    if (&entry != FindSetting(settings, row.settingKey)) continue;  // the first line of a key counts
    std::string why;
    // Other types read the second word only, so words after a number are ignored.
    bool wholeText = row.type == OPTION_STRING || row.type == OPTION_COMBO;
    if (ParseOptionValue(row, wholeText ? entry.text : entry.value, values[index], why)) {
      given[index] = true;
    } else {
      problems.push_back(where + entry.key + " " + why + "; " + ValueText(row, row.defaultValue) + " is used");
    }
  }
  for (size_t i = 0; i < options.size(); i++) {
    const OptionRow& row = options[i];
    // A button is an action without a stored value, so start-up does not trigger it.
    if (row.type != OPTION_BUTTON) row.apply(s, given[i] ? values[i] : row.defaultValue);
  }
  // With 13 problems, ten are told and one last line counts the other 3.
  for (size_t i = 0; i < problems.size() && i < MAX_TOLD; i++) Tell(s, problems[i]);
  if (problems.size() > MAX_TOLD)
    Tell(s, settings.path + ": " + std::to_string(problems.size() - MAX_TOLD) + " more lines not understood");
}
