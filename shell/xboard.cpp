#include "shell/xboard.h"

#include <cstring>
#include <string>
#include <vector>

#include "board/makemove.h"
#include "console/console.h"
#include "shell/options.h"
#include "shell/play.h"
#include "shell/report.h"
#include "shell/version.h"
#include "shell/words.h"

namespace {

// The value word of a command that takes one ("sd 6"); false when there is none.
bool SecondWord(const char* line, std::string& word) {
  std::vector<std::string> words = SplitWords(line);
  if (words.size() < 2) return false;
  word = words[1];
  return true;
}

// Text from a fixed character position of the line; a line that ends before it gives "".
const char* TextFrom(const char* line, size_t position) { return std::strlen(line) >= position ? line + position : ""; }

void PrintOptionFeatures(const Session& s) {
  for (const OptionRow& row : OptionTable()) {
    if (row.uciOnly) continue;
    OutF("feature option=\"%s ", row.name);
    OptionValue now = row.type == OPTION_BUTTON ? OptionValue{} : row.current(s);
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

}  // namespace

// xboard mode thinks silently until "post", as the protocol's first engines did: a front end that never
// sends it may read a thinking line as a move.
void XboardCommand(Session& s, const char*) {
  s.protocol = MODE_XBOARD;
  s.xboardPost = false;
}

// The options follow on lines of their own; done=1 comes last, once the front end knows them all.
void ProtoverCommand(Session& s, const char*) {
  OutF("\nfeature myname=\"%s\"", VERSION_STRING);
  Out(" setboard=1 analyze=1 colors=0 san=0 ping=1 name=1 memory=1 smp=1 variants=\"normal,fischerandom\"");
  Out(" egt=\"syzygy\"\n");
  PrintOptionFeatures(s);
  Out("feature done=1\n\n");
}

void PostCommand(Session& s, const char*) { s.xboardPost = true; }
void NopostCommand(Session& s, const char*) { s.xboardPost = false; }
void HardCommand(Session& s, const char*) { s.ponderOn = true; }
void EasyCommand(Session& s, const char*) { s.ponderOn = false; }

// level MPS BASE INC: the clock itself arrives with "time" before each move.
void LevelCommand(Session& s, const char* line) {
  std::vector<std::string> words = SplitWords(line);
  if (words.size() >= 4) s.limits.incrementMs = SecondsToMs(ReadDouble(words[3]));
}

void TimeCommand(Session& s, const char* line) {
  std::string word;
  if (!SecondWord(line, word)) return;
  SetClock(s.limits, ClampToInt32(int64_t(ReadInt(word)) * 10));
  ClockReported(s, s.limits.timeMs);
}

void StCommand(Session& s, const char* line) {
  std::string word;
  if (SecondWord(line, word)) SetMoveTime(s.limits, SecondsToMs(ReadDouble(word)));
}

void SdCommand(Session& s, const char* line) {
  std::string word;
  if (SecondWord(line, word)) SetDepthLimit(s.limits, ReadInt(word));
}

void SnCommand(Session& s, const char* line) {
  std::string word;
  if (SecondWord(line, word)) SetNodeLimit(s.limits, ReadInt(word));
}

// The FEN starts just after "setboard" and one space.
void SetBoardCommand(Session& s, const char* line) {
  SetGamePosition(s, TextFrom(line, 9));
  ForgetClock(s);
}

void VariantCommand(Session& s, const char* line) {
  std::string word;
  SecondWord(line, word);
  if (word != "normal" && word != "fischerandom") {
    OutF("Error (unsupported variant): %s\n", word.c_str());
    return;
  }
  s.chess960 = word == "fischerandom";
  SetGameStart(s);
  ForgetClock(s);
}

void RemoveCommand(Session& s, const char*) {
  UnmakeMove(s.game);
  UnmakeMove(s.game);
  ForgetClock(s);
}

void MemoryCommand(Session& s, const char* line) {
  std::string word;
  if (SecondWord(line, word)) SetOption(s, *FindOption("Hash"), word);
}

void CoresCommand(Session& s, const char* line) {
  std::string word;
  if (SecondWord(line, word)) SetOption(s, *FindOption("Threads"), word);
}

void OptionCommand(Session& s, const char* line) {
  std::string text = TextFromWord(line, 1);
  size_t equals = text.find('=');
  std::string name = Trimmed(text.substr(0, equals));
  const OptionRow* row = FindOption(name);
  if (!row) {
    Tell(s, "No such option: " + Quoted(name));
    return;
  }
  if (row->type == OPTION_BUTTON) {
    row->apply(s, OptionValue{});
  } else if (equals != std::string::npos) {
    SetOption(s, *row, Trimmed(text.substr(equals + 1)));
  }
}

void EgtPathCommand(Session& s, const char* line) {
  std::vector<std::string> words = SplitWords(line);
  if (words.size() >= 2 && words[1] == "syzygy") SetOption(s, *FindOption("SyzygyPath"), TextFromWord(line, 2));
}
