#include "shell/options.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "console/console.h"
#include "search/tablebase.h"
#include "search/thread.h"
#include "search/transtable.h"
#include "shell/commands.h"
#include "shell/play.h"
#include "shell/protocol.h"
#include "shell/report.h"
#include "shell/settings.h"
#include "shell/words.h"

namespace {

// What the options hold that the search does not keep itself.
struct Held {
  int elo = 2500;
  int knps = 9999;
  bool ownBook = true;
  bool analyseMode = false;
  std::string syzygyPath;
} held;

OptionValue Number(int number) { return OptionValue{number, ""}; }

bool ApplyHash(const OptionValue& v) { return ResizeHash(searchControl.table, v.number); }
OptionValue CurrentHash() {
  int mb = int(std::lround(double(searchControl.table.count) * sizeof(HashEntry) / 1048576.0));
  return Number(mb < 1 ? 1 : mb);
}

bool ApplyMultiPv(const OptionValue& v) {
  searchControl.options.multiPV = v.number;
  return true;
}
OptionValue CurrentMultiPv() { return Number(searchControl.options.multiPV); }

bool ApplyLimitStrength(const OptionValue& v) {
  searchControl.options.strengthLimited = v.number != 0;
  return true;
}
OptionValue CurrentLimitStrength() { return Number(searchControl.options.strengthLimited); }

bool ApplyElo(const OptionValue& v) {
  held.elo = v.number;
  SetStrengthElo(searchControl.options, v.number);
  return true;
}
OptionValue CurrentElo() { return Number(held.elo); }

// 9999 leaves the ceiling as it is, so what is in force stays announced.
bool ApplyKnps(const OptionValue& v) {
  if (v.number != 9999) held.knps = v.number;
  SetKnps(searchControl.options, v.number);
  return true;
}
OptionValue CurrentKnps() { return Number(held.knps); }

bool ApplyThreads(const OptionValue& v) {
  SetThreads(searchControl.options, v.number);
  PrepareThreads(searchControl);
  return true;
}
OptionValue CurrentThreads() { return Number(searchControl.options.threads); }

bool ApplyMoveOverhead(const OptionValue& v) {
  SetMoveOverhead(searchControl.options, v.number);
  return true;
}
OptionValue CurrentMoveOverhead() { return Number(searchControl.options.moveOverheadMs); }

void UpdateBookUse() { searchControl.options.useBook = held.ownBook && !held.analyseMode; }

bool ApplyOwnBook(const OptionValue& v) {
  held.ownBook = v.number != 0;
  UpdateBookUse();
  return true;
}
OptionValue CurrentOwnBook() { return Number(held.ownBook); }

bool ApplyAnalyseMode(const OptionValue& v) {
  held.analyseMode = v.number != 0;
  UpdateBookUse();
  return true;
}
OptionValue CurrentAnalyseMode() { return Number(held.analyseMode); }

bool ApplyChess960(const OptionValue& v) {
  chess960Game = v.number != 0;
  return true;
}
OptionValue CurrentChess960() { return Number(chess960Game); }

bool ApplyPonder(const OptionValue& v) {
  ponderOn = v.number != 0;
  return true;
}
OptionValue CurrentPonder() { return Number(ponderOn); }

bool ClearHash(const OptionValue&) {
  Clear(searchControl.table);
  MainThread(searchControl).heuristics = Heuristics{};
  return true;
}

// An empty path that stays empty says nothing, so start-up and front ends that send every
// default print no line for it.
bool ApplySyzygyPath(const OptionValue& v) {
  std::string path = v.text == "<empty>" ? "" : v.text;
  if (!path.empty() || !held.syzygyPath.empty()) SayTablebases(LoadTablebases(searchControl.tablebases, path));
  held.syzygyPath = path;
  return true;
}
OptionValue CurrentSyzygyPath() { return OptionValue{0, held.syzygyPath}; }

bool ApplySyzygyProbeDepth(const OptionValue& v) {
  SetTablebaseProbeDepth(searchControl.options, v.number);
  return true;
}
OptionValue CurrentSyzygyProbeDepth() { return Number(searchControl.options.tablebases.probeDepth); }

bool ApplySyzygy50MoveRule(const OptionValue& v) {
  searchControl.options.tablebases.rule50 = v.number != 0;
  return true;
}
OptionValue CurrentSyzygy50MoveRule() { return Number(searchControl.options.tablebases.rule50); }

bool ApplySyzygyProbeLimit(const OptionValue& v) {
  SetTablebaseProbeLimit(searchControl.options, v.number);
  return true;
}
OptionValue CurrentSyzygyProbeLimit() { return Number(searchControl.options.tablebases.probeLimit); }

// The first rows keep the order in which front ends have always seen them.
const std::vector<OptionRow> OPTIONS = {
    {.name = "Hash",
     .settingKey = "HashMB",
     .type = OPTION_SPIN,
     .defaultValue = Number(32),
     .min = 1,
     .max = 1024,
     .apply = ApplyHash,
     .current = CurrentHash},
    {.name = "MultiPV",
     .type = OPTION_SPIN,
     .defaultValue = Number(1),
     .min = 1,
     .max = 64,
     .live = true,
     .apply = ApplyMultiPv,
     .current = CurrentMultiPv},
    {.name = "UCI_LimitStrength",
     .settingKey = "UCI_LimitStrength",
     .type = OPTION_CHECK,
     .defaultValue = Number(0),
     .apply = ApplyLimitStrength,
     .current = CurrentLimitStrength},
    {.name = "UCI_Elo",
     .settingKey = "UCI_Elo",
     .type = OPTION_SPIN,
     .defaultValue = Number(2500),
     .min = 1200,
     .max = 2500,
     .apply = ApplyElo,
     .current = CurrentElo},
    {.name = "LimitKNPS",
     .settingKey = "LimitKNPS",
     .type = OPTION_SPIN,
     .defaultValue = Number(9999),
     .min = 1,
     .max = 9999,
     .apply = ApplyKnps,
     .current = CurrentKnps},
    {.name = "Threads",
     .settingKey = "Threads",
     .type = OPTION_SPIN,
     .defaultValue = Number(1),
     .min = 1,
     .max = MAX_THREADS,
     .uciOnly = true,  // xboard says "cores N"
     .apply = ApplyThreads,
     .current = CurrentThreads},
    {.name = "Move Overhead",
     .settingKey = "MoveOverhead",
     .type = OPTION_SPIN,
     .defaultValue = Number(MOVE_OVERHEAD_MS),
     .min = 0,
     .max = MAX_MOVE_OVERHEAD_MS,
     .apply = ApplyMoveOverhead,
     .current = CurrentMoveOverhead},
    {.name = "OwnBook",
     .settingKey = "OwnBook",
     .type = OPTION_CHECK,
     .defaultValue = Number(1),
     .apply = ApplyOwnBook,
     .current = CurrentOwnBook},
    {.name = "UCI_AnalyseMode",
     .type = OPTION_CHECK,
     .defaultValue = Number(0),
     .apply = ApplyAnalyseMode,
     .current = CurrentAnalyseMode},
    {.name = "Clear Hash", .type = OPTION_BUTTON, .apply = ClearHash},
    // xboard says "hard" and "easy" instead.
    {.name = "Ponder",
     .type = OPTION_CHECK,
     .defaultValue = Number(0),
     .uciOnly = true,
     .apply = ApplyPonder,
     .current = CurrentPonder},
    // xboard says "variant fischerandom" instead.
    {.name = "UCI_Chess960",
     .type = OPTION_CHECK,
     .defaultValue = Number(0),
     .uciOnly = true,
     .apply = ApplyChess960,
     .current = CurrentChess960},
    // xboard sets the path with egtpath.
    {.name = "SyzygyPath",
     .settingKey = "SyzygyPath",
     .type = OPTION_STRING,
     .uciOnly = true,
     .apply = ApplySyzygyPath,
     .current = CurrentSyzygyPath},
    {.name = "SyzygyProbeDepth",
     .settingKey = "SyzygyProbeDepth",
     .type = OPTION_SPIN,
     .defaultValue = Number(1),
     .min = 1,
     .max = MAX_PLY,
     .apply = ApplySyzygyProbeDepth,
     .current = CurrentSyzygyProbeDepth},
    {.name = "Syzygy50MoveRule",
     .settingKey = "Syzygy50MoveRule",
     .type = OPTION_CHECK,
     .defaultValue = Number(1),
     .apply = ApplySyzygy50MoveRule,
     .current = CurrentSyzygy50MoveRule},
    {.name = "SyzygyProbeLimit",
     .settingKey = "SyzygyProbeLimit",
     .type = OPTION_SPIN,
     .defaultValue = Number(TABLEBASE_MAX_PIECES),
     .min = 0,
     .max = TABLEBASE_MAX_PIECES,
     .apply = ApplySyzygyProbeLimit,
     .current = CurrentSyzygyProbeLimit},
};

// Keys of Tarvik.ini that are no option.
const char* const OTHER_KEYS[] = {"WriteLog"};

bool SameName(const std::string& a, const char* b) {
  size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; i++)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

std::string Lower(std::string text) {
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A value as a front end gave it, short enough for one line.
std::string Quoted(const std::string& text) { return text.size() <= 40 ? text : text.substr(0, 40) + "..."; }

std::string ValueText(const OptionRow& row, const OptionValue& value) {
  switch (row.type) {
    case OPTION_SPIN:
      return std::to_string(value.number);
    case OPTION_CHECK:
      return value.number ? "true" : "false";
    default:
      return value.text;
  }
}

std::string Expected(const OptionRow& row) {
  switch (row.type) {
    case OPTION_SPIN:
      return "a whole number from " + std::to_string(row.min) + " to " + std::to_string(row.max);
    case OPTION_CHECK:
      return "true or false";
    default: {
      std::string list = "one of";
      for (size_t i = 0; i < row.choices.size(); i++) list += (i ? ", " : " ") + row.choices[i];
      return list;
    }
  }
}

// The text after the first n words of line and the spaces after them.
const char* AfterWords(const char* line, size_t n) {
  const char* p = line;
  for (size_t i = 0; i <= n; i++) {
    while (*p == ' ') ++p;
    if (i == n) break;
    while (*p && *p != ' ') ++p;
  }
  return p;
}

// The row named by the longest run of words from first on; count is how many words it took.
const OptionRow* FindOptionWords(const std::vector<std::string>& words, size_t first, size_t& count) {
  const OptionRow* found = nullptr;
  std::string name;
  for (size_t i = first; i < words.size(); i++) {
    name += (i > first ? " " : "") + words[i];
    if (const OptionRow* row = FindOption(name)) {
      found = row;
      count = i + 1 - first;
    }
  }
  return found;
}

std::string Trimmed(const std::string& text) {
  size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos) return "";
  return text.substr(start, text.find_last_not_of(' ') + 1 - start);
}

// Parses and applies; a refusal names the value and what stays, after prefix.
bool SetOptionFrom(const OptionRow& row, const std::string& text, const std::string& prefix) {
  OptionValue value;
  std::string why;
  if (!ParseOptionValue(row, text, value, why)) {
    Tell(prefix + why + "; " + row.name + " stays " + ValueText(row, row.current()));
    return false;
  }
  return row.apply(value);
}

}  // namespace

const std::vector<OptionRow>& OptionTable() { return OPTIONS; }

const OptionRow* FindOption(const std::string& name) {
  for (const OptionRow& row : OPTIONS)
    if (SameName(name, row.name)) return &row;
  return nullptr;
}

bool ParseOptionValue(const OptionRow& row, const std::string& text, OptionValue& value, std::string& why) {
  value = OptionValue{};
  value.text = text;
  switch (row.type) {
    case OPTION_SPIN: {
      const char* start = text.c_str();
      char* end = nullptr;
      errno = 0;
      long long number = std::strtoll(start, &end, 10);
      bool whole = end != start && *end == 0 && errno == 0 && !std::isspace(static_cast<unsigned char>(*start));
      if (whole && number >= row.min && number <= row.max) {
        value.number = int(number);
        return true;
      }
      break;
    }
    case OPTION_CHECK: {
      // Tarvik.ini has always taken any number, not 0 meaning on.
      std::string word = Lower(text);
      const char* start = word.c_str();
      char* end = nullptr;
      long long number = std::strtoll(start, &end, 10);
      if (word == "true" || word == "false" || (end != start && *end == 0)) {
        value.number = word == "true" || (word != "false" && number != 0);
        return true;
      }
      break;
    }
    case OPTION_COMBO:
      for (const std::string& choice : row.choices) {
        if (SameName(text, choice.c_str())) {
          value.text = choice;
          return true;
        }
      }
      break;
    case OPTION_STRING:
    case OPTION_BUTTON:
      return true;
  }
  why = Quoted(text) + " is not " + Expected(row);
  return false;
}

bool SetOption(const OptionRow& row, const std::string& text) {
  return SetOptionFrom(row, text, std::string(row.name) + ": ");
}

void PrintUciOptions() {
  for (const OptionRow& row : OPTIONS) {
    OutF("option name %s type ", row.name);
    OptionValue now = row.type == OPTION_BUTTON ? OptionValue{} : row.current();
    switch (row.type) {
      case OPTION_SPIN:
        OutF("spin default %d min %d max %d\n", now.number, row.min, row.max);
        break;
      case OPTION_CHECK:
        OutF("check default %s\n", now.number ? "true" : "false");
        break;
      case OPTION_STRING:
        OutF("string default %s\n", now.text.empty() ? "<empty>" : now.text.c_str());
        break;
      case OPTION_BUTTON:
        Out("button\n");
        break;
      case OPTION_COMBO:
        OutF("combo default %s", now.text.c_str());
        for (const std::string& choice : row.choices) OutF(" var %s", choice.c_str());
        Out("\n");
        break;
    }
  }
}

void PrintXboardOptionFeatures() {
  for (const OptionRow& row : OPTIONS) {
    if (row.uciOnly) continue;
    OutF("feature option=\"%s ", row.name);
    OptionValue now = row.type == OPTION_BUTTON ? OptionValue{} : row.current();
    switch (row.type) {
      case OPTION_SPIN:
        OutF("-spin %d %d %d\"\n", now.number, row.min, row.max);
        break;
      case OPTION_CHECK:
        OutF("-check %d\"\n", now.number ? 1 : 0);
        break;
      case OPTION_STRING:
        OutF("-string %s\"\n", now.text.c_str());
        break;
      case OPTION_BUTTON:
        Out("-button\"\n");
        break;
      case OPTION_COMBO:
        Out("-combo");
        for (size_t i = 0; i < row.choices.size(); i++)
          OutF("%s %s%s", i ? " ///" : "", row.choices[i] == now.text ? "*" : "", row.choices[i].c_str());
        Out("\"\n");
        break;
    }
  }
}

void SetOptionLine(const char* text, bool searching) {
  // Front ends separate the words with tabs too.
  std::string spaced = text;
  std::replace(spaced.begin(), spaced.end(), '\t', ' ');
  const char* line = spaced.c_str();
  std::vector<std::string> words = SplitWords(line);
  if (words.size() < 3) return;
  size_t nameWords = 0;
  const OptionRow* row = FindOptionWords(words, 2, nameWords);
  if (!row) {
    // The name runs to the word "value", as the protocol writes it.
    std::string name;
    for (size_t i = 2; i < words.size() && Lower(words[i]) != "value"; i++) name += (i > 2 ? " " : "") + words[i];
    Tell("No such option: " + Quoted(name));
    return;
  }
  if (searching && !row->live) {
    pendingCommands.push_back(line);  // taken after the search
    return;
  }
  if (row->type == OPTION_BUTTON) {
    row->apply(OptionValue{});
    return;
  }
  size_t valueAt = 2 + nameWords + 1;  // past the word "value"
  if (valueAt >= words.size() || Lower(words[valueAt - 1]) != "value") {
    Tell(std::string(row->name) + ": no value given; " + row->name + " stays " + ValueText(*row, row->current()));
    return;
  }
  bool wholeText = row->type == OPTION_STRING || row->type == OPTION_COMBO;
  SetOption(*row, wholeText ? Trimmed(AfterWords(line, valueAt)) : words[valueAt]);
}

void XboardOptionLine(const char* line) {
  std::string text = Trimmed(AfterWords(line, 1));
  size_t equals = text.find('=');
  std::string name = Trimmed(text.substr(0, equals));
  const OptionRow* row = FindOption(name);
  if (!row) {
    Tell("No such option: " + Quoted(name));
    return;
  }
  if (row->type == OPTION_BUTTON) {
    row->apply(OptionValue{});
  } else if (equals != std::string::npos) {
    SetOption(*row, Trimmed(text.substr(equals + 1)));
  }
}

bool OptionCommandDuringSearch(const char* line) {
  if (IsCommand(line, "setoption", 8)) {
    SetOptionLine(line, true);
    return true;
  }
  for (const char* command : {"option", "memory", "cores", "egtpath"}) {
    if (IsCommand(line, command, int(std::strlen(command)))) {
      pendingCommands.push_back(line);
      return true;
    }
  }
  return false;
}

void ApplySettings() {
  constexpr size_t MAX_TOLD = 10;  // a file of junk is not repeated line by line
  std::vector<std::string> problems = settings.problems;
  std::vector<OptionValue> values(OPTIONS.size());
  std::vector<bool> given(OPTIONS.size(), false);
  for (int i = 0; i < settings.count; i++) {
    const SettingEntry& entry = settings.entries[i];
    std::string where = settings.path + " line " + std::to_string(entry.line) + ": ";
    size_t index = 0;
    while (index < OPTIONS.size() && !(OPTIONS[index].settingKey && entry.key == OPTIONS[index].settingKey)) index++;
    if (index == OPTIONS.size()) {
      bool other = false;
      for (const char* key : OTHER_KEYS) other = other || entry.key == key;
      if (!other) problems.push_back(where + "unknown key " + Quoted(entry.key));
      continue;
    }
    const OptionRow& row = OPTIONS[index];
    if (&entry != FindSetting(row.settingKey)) continue;  // the first line of a key counts
    std::string why;
    bool wholeText = row.type == OPTION_STRING || row.type == OPTION_COMBO;
    if (ParseOptionValue(row, wholeText ? entry.text : entry.value, values[index], why)) {
      given[index] = true;
    } else {
      problems.push_back(where + entry.key + " " + why + "; " + ValueText(row, row.defaultValue) + " is used");
    }
  }
  for (size_t i = 0; i < OPTIONS.size(); i++) {
    const OptionRow& row = OPTIONS[i];
    if (row.type != OPTION_BUTTON) row.apply(given[i] ? values[i] : row.defaultValue);
  }
  for (size_t i = 0; i < problems.size() && i < MAX_TOLD; i++) Tell(problems[i]);
  if (problems.size() > MAX_TOLD)
    Tell(settings.path + ": " + std::to_string(problems.size() - MAX_TOLD) + " more lines not understood");
}

void Tell(const std::string& text) {
  const char* prefix = protocolMode == MODE_UCI ? "info string " : protocolMode == MODE_XBOARD ? "telluser " : "";
  OutF("%s%s\n", prefix, text.c_str());
}
