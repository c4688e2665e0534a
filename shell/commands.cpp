#include "shell/commands.h"

#include <cstring>

#include "board/makemove.h"
#include "board/notation.h"
#include "console/console.h"
#include "search/driver.h"
#include "search/tablebase.h"
#include "shell/annotate.h"
#include "shell/bookcmds.h"
#include "shell/devcmds.h"
#include "shell/help.h"
#include "shell/play.h"
#include "shell/testcmds.h"
#include "shell/uci.h"
#include "shell/words.h"
#include "shell/xboard.h"

namespace {

// The whole of every table file of a path, or of the tables' path in force: one line each.
void CmdTbCheck(Session& s, const char* line) {
  std::vector<std::string> words = SplitWords(line);
  std::string path = words.size() >= 2 ? TextFromWord(line, 1) : s.control.tablebases.path;
  if (path.empty()) {
    Out("usage: tbcheck [PATH] (no SyzygyPath set)\n");
    return;
  }
  for (const std::string& text : CheckTablebaseFiles(path)) OutF("%s\n", text.c_str());
}
void CmdAnalyze(Session& s, const char*) { Analyze(s.control, s.game, s.limits); }
void CmdBk(Session& s, const char*) { BookListCommand(s.game); }
void CmdBoard(Session& s, const char*) { Print(s.game); }
void CmdBook(Session&, const char* line) { BookCommand(line); }
void CmdEval(Session& s, const char*) { EvalCommand(s.game); }

void CmdFen(Session& s, const char*) {
  char text[128];
  OutF("%s\n\n", FEN(s.game, text));
}

void CmdForce(Session& s, const char*) {
  s.forceMode = true;
  ForgetClock(s);
}

void CmdGo(Session& s, const char* line) {
  s.limits = ReadGoParameters(line, s.game, s.limits);
  if (s.protocol == MODE_UCI && s.limits.timeRule == TIME_CLOCK) ClockReported(s, s.limits.timeMs);
  s.forceMode = false;
  Play(s);
}

void CmdIsReady(Session&, const char*) { Out("readyok\n"); }

void CmdLimit(Session& s, const char* line) {
  std::vector<std::string> words = SplitWords(line);
  if (words.size() >= 4) s.limits.incrementMs = ClampToInt32(int64_t(ReadInt(words[3])) * 1000);
}

void CmdList(Session& s, const char*) { ListMoves(s.game); }
void CmdMirror(Session& s, const char*) { Mirror(s.game); }

// A game of another variant is announced after each "new".
void CmdNew(Session& s, const char*) {
  s.forceMode = false;
  if (s.protocol == MODE_XBOARD) s.chess960 = false;
  SetGameStart(s);
}

void CmdPing(Session&, const char* line) {
  // The table guarantees at least "ping", so the second character exists.
  std::string answer = line;
  answer[1] = 'o';
  OutF("%s\n", answer.c_str());
}

void CmdQuit(Session& s, const char*) { s.quit = true; }

void CmdUndo(Session& s, const char*) {
  UnmakeMove(s.game);
  ForgetClock(s);
}

void CmdHelp(Session&, const char*) { HelpCommand(); }
void CmdIdle(Session&, const char*) {}

struct Command {
  const char* name;
  int minLength;
  void (*handler)(Session& s, const char* line);
};

// Tried in this order, so an abbreviation that fits two commands selects the earlier one
// ("li" is limit, "list" needs "lis").
const Command COMMANDS[] = {
    {"analyze", 2, CmdAnalyze},
    {"bk", 2, CmdBk},
    {"board", 1, CmdBoard},
    {"book", 4, CmdBook},
    {"epdtest", 3, EpdTestCommand},
    {"eval", 1, CmdEval},
    {"fen", 3, CmdFen},
    {"force", 5, CmdForce},
    {"go", 2, CmdGo},
    {"isready", 7, CmdIsReady},
    {"limit", 2, CmdLimit},
    {"list", 3, CmdList},
    {"load", 2, LoadCommand},
    {"mirror", 2, CmdMirror},
    {"mt", 2, MirrorTestCommand},
    {"new", 3, CmdNew},
    {"perft", 3, PerftCommand},
    {"ping", 4, CmdPing},
    {"position", 8, PositionCommand},
    {"protover", 8, ProtoverCommand},
    {"quit", 1, CmdQuit},
    {"remove", 6, RemoveCommand},
    {"sd", 2, SdCommand},
    {"setboard", 8, SetBoardCommand},
    {"setoption", 8, SetOptionCommand},
    {"sn", 2, SnCommand},
    {"st", 2, StCommand},
    {"time", 2, TimeCommand},
    {"xboard", 6, XboardCommand},
    {"uci", 3, UciCommand},
    {"undo", 1, CmdUndo},
    // Later additions, whole words only, so no earlier abbreviation changes.
    {"level", 5, LevelCommand},
    {"help", 1, CmdHelp},
    {"memory", 6, MemoryCommand},
    {"cores", 5, CoresCommand},
    {"option", 6, OptionCommand},
    {"egtpath", 7, EgtPathCommand},
    {"variant", 7, VariantCommand},
    {"post", 4, PostCommand},
    {"nopost", 6, NopostCommand},
    {"hard", 4, HardCommand},
    {"easy", 4, EasyCommand},
    // UCI's words that have nothing to do when no search runs.
    {"ucinewgame", 10, CmdIdle},
    {"debug", 5, CmdIdle},
    {"register", 8, CmdIdle},
    {"stop", 4, CmdIdle},
    {"ponderhit", 9, CmdIdle},
    {"annotate", 8, AnnotateCommand},
    {"tbcheck", 7, CmdTbCheck},
};

// The next line, from the queue first, else from standard input. False at end of input.
bool NextLine(Session& s, std::string& line) {
  if (!s.pending.empty()) {
    line = std::move(s.pending.front());
    s.pending.pop_front();
    return true;
  }
  if (s.protocol == MODE_CONSOLE) OutF("%s(%d): ", s.game.side == WHITE ? "White" : "Black", s.game.ply / 2 + 1);
  LineRead read;
  while ((read = ReadCommandLine(s.protocol, line)) == LINE_TOO_LONG) {
  }
  return read == LINE_OK;
}

// A front end that hears nothing back takes its move as made, so an attempted move is answered.
void ReportIllegalMove(const Session& s, const char* line) {
  if (s.protocol == MODE_UCI) return;
  OutF("Illegal move: %.*s\n", int(std::strcspn(line, " ")), line);
}

// The line as a message may show it: control bytes as '?'.
std::string ShownText(const char* line) {
  std::string text = line;
  for (char& c : text)
    if (IsControlByte(c)) c = '?';
  return text;
}

}  // namespace

void HandleCommandLine(Session& s, const char* line) {
  if (!IsCommandText(line)) {
    if (s.protocol == MODE_CONSOLE) OutF("Unknown command: %s\n", ShownText(line).c_str());
    return;
  }
  if (Move move = MoveFromText(line, s.game)) {
    if (!MakeMove(s.game, move)) {
      ReportIllegalMove(s, line);
    } else if (!s.forceMode) {
      Play(s);
    }
    return;
  }
  if (LooksLikeMove(line)) {
    ReportIllegalMove(s, line);
    return;
  }
  for (const Command& command : COMMANDS) {
    if (IsCommand(line, command.name, command.minLength)) {
      command.handler(s, line);
      return;
    }
  }
  if (s.protocol == MODE_CONSOLE) OutF("Unknown command: %s\n", line);
  // A UCI front end hears of a line it got wrong (a command in capitals); an empty line is nothing.
  if (s.protocol == MODE_UCI && line[std::strspn(line, " \t")] != 0)
    OutF("info string Unknown command: %.60s%s\n", line, std::strlen(line) > 60 ? "..." : "");
}

void CommandLoop(Session& s) {
  std::string line;
  if (s.protocol == MODE_CONSOLE) Out("\n");
  // End of input (the front end closed the pipe) or a read error ends the program normally.
  while (!s.quit && NextLine(s, line)) HandleCommandLine(s, line.c_str());
}
