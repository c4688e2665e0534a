#include "shell/commands.h"

#include <cstdlib>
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
#include "shell/options.h"
#include "shell/play.h"
#include "shell/protocol.h"
#include "shell/report.h"
#include "shell/testcmds.h"
#include "shell/uci.h"
#include "shell/version.h"
#include "shell/words.h"

Board gameBoard;
std::deque<std::string> pendingCommands;
bool forceMode = false;
bool chess960Game = false;
SearchLimits searchLimits;
SearchControl searchControl;
bool quitRequested = false;

namespace {

// Text from a fixed character position of the line; a line that ends before it gives "".
const char* TextFrom(const char* line, size_t position) { return std::strlen(line) >= position ? line + position : ""; }

// The value word of a command that takes one ("sd 6"); false when there is none.
bool SecondWord(const char* line, std::string& word) {
  std::vector<std::string> words = SplitWords(line);
  if (words.size() < 2) return false;
  word = words[1];
  return true;
}

void CmdAnnotate(const char* line) { AnnotateCommand(line, searchControl, protocolMode == MODE_CONSOLE); }
// The whole of every table file of a path, or of the tables' path in force: one line each.
void CmdTbCheck(const char* line) {
  std::vector<std::string> words = SplitWords(line);
  std::string path =
      words.size() >= 2 ? std::string(line).substr(std::string(line).find(words[1])) : searchControl.tablebases.path;
  if (path.empty()) {
    Out("usage: tbcheck [PATH] (no SyzygyPath set)\n");
    return;
  }
  for (const std::string& text : CheckTablebaseFiles(path)) OutF("%s\n", text.c_str());
}
void CmdAnalyze(const char*) { Analyze(searchControl, gameBoard, searchLimits); }
void CmdBk(const char*) { BookListCommand(gameBoard); }
void CmdBoard(const char*) { Print(gameBoard); }
void CmdBook(const char* line) { BookCommand(line); }
void CmdEpdTest(const char* line) { EpdTestCommand(line); }
void CmdEval(const char*) { EvalCommand(gameBoard); }

void CmdFen(const char*) {
  char text[128];
  OutF("%s\n\n", FEN(gameBoard, text));
}

void CmdForce(const char*) {
  forceMode = true;
  ForgetClock();
}

void CmdGo(const char* line) {
  searchLimits = ReadGoParameters(line, gameBoard, searchLimits);
  if (protocolMode == MODE_UCI && searchLimits.timeRule == TIME_CLOCK) ClockReported(searchLimits.timeMs);
  forceMode = false;
  Play();
}

void CmdIsReady(const char*) { Out("readyok\n"); }

void CmdLimit(const char* line) {
  std::vector<std::string> words = SplitWords(line);
  if (words.size() >= 4) searchLimits.incrementMs = ClampToInt32(int64_t(ReadInt(words[3])) * 1000);
}

void CmdList(const char*) { ListMoves(gameBoard); }
void CmdLoad(const char* line) { LoadCommand(line); }
void CmdMirror(const char*) { Mirror(gameBoard); }
void CmdMt(const char* line) { MirrorTestCommand(line, gameBoard); }

// A game of another variant is announced after each "new".
void CmdNew(const char*) {
  forceMode = false;
  if (protocolMode == MODE_XBOARD) chess960Game = false;
  SetGameStart();
}

void CmdVariant(const char* line) {
  std::string word;
  SecondWord(line, word);
  if (word != "normal" && word != "fischerandom") {
    OutF("Error (unsupported variant): %s\n", word.c_str());
    return;
  }
  chess960Game = word == "fischerandom";
  SetGameStart();
  ForgetClock();
}

void CmdPerft(const char* line) { PerftCommand(line, gameBoard); }

void CmdPing(const char* line) {
  // The table guarantees at least "ping", so the second character exists.
  std::string answer = line;
  answer[1] = 'o';
  OutF("%s\n", answer.c_str());
}

void CmdPosition(const char* line) { PositionCommand(line); }

// The options follow on lines of their own; done=1 comes last, once the front end knows them all.
void CmdProtover(const char*) {
  OutF("\nfeature myname=\"%s\"", VERSION_STRING);
  Out(" setboard=1 analyze=1 colors=0 san=0 ping=1 name=1 memory=1 smp=1 variants=\"normal,fischerandom\"");
  Out(" egt=\"syzygy\"\n");
  PrintXboardOptionFeatures();
  Out("feature done=1\n\n");
}

void CmdQuit(const char*) { quitRequested = true; }

void CmdRemove(const char*) {
  UnmakeMove(gameBoard);
  UnmakeMove(gameBoard);
  ForgetClock();
}

void CmdSd(const char* line) {
  std::string word;
  if (SecondWord(line, word)) SetDepthLimit(searchLimits, ReadInt(word));
}

// The FEN starts just after "setboard" and one space.
void CmdSetBoard(const char* line) {
  SetGamePosition(TextFrom(line, 9));
  ForgetClock();
}

void CmdSetOption(const char* line) { SetOptionCommand(line); }

void CmdSn(const char* line) {
  std::string word;
  if (SecondWord(line, word)) SetNodeLimit(searchLimits, ReadInt(word));
}

void CmdSt(const char* line) {
  std::string word;
  if (SecondWord(line, word)) SetMoveTime(searchLimits, SecondsToMs(ReadDouble(word)));
}

void CmdTime(const char* line) {
  std::string word;
  if (!SecondWord(line, word)) return;
  SetClock(searchLimits, ClampToInt32(int64_t(ReadInt(word)) * 10));
  ClockReported(searchLimits.timeMs);
}

// xboard mode thinks silently until "post", as the protocol's first engines did: a front end that never
// sends it may read a thinking line as a move.
void CmdXboard(const char*) {
  protocolMode = MODE_XBOARD;
  xboardPost = false;
}
void CmdPost(const char*) { xboardPost = true; }
void CmdNopost(const char*) { xboardPost = false; }
void CmdHard(const char*) { ponderOn = true; }
void CmdEasy(const char*) { ponderOn = false; }
void CmdUci(const char*) { UciCommand(); }
void CmdUndo(const char*) {
  UnmakeMove(gameBoard);
  ForgetClock();
}

// level MPS BASE INC: the clock itself arrives with "time" before each move.
void CmdLevel(const char* line) {
  std::vector<std::string> words = SplitWords(line);
  if (words.size() >= 4) searchLimits.incrementMs = SecondsToMs(ReadDouble(words[3]));
}

void CmdHelp(const char*) { HelpCommand(); }
void CmdIdle(const char*) {}

// xboard's memory N (megabytes, all of them the table's), cores N (the thread count, where the
// engine has one), option NAME=VALUE.
void CmdMemory(const char* line) {
  std::string word;
  if (SecondWord(line, word)) SetOption(*FindOption("Hash"), word);
}

void CmdCores(const char* line) {
  std::string word;
  const OptionRow* threads = FindOption("Threads");
  if (threads && SecondWord(line, word)) SetOption(*threads, word);
}

void CmdOption(const char* line) { XboardOptionLine(line); }
// egtpath syzygy PATH, the path with any spaces in it; other kinds of tables are not read.
void CmdEgtPath(const char* line) {
  std::vector<std::string> words = SplitWords(line);
  if (words.size() >= 2 && words[1] == "syzygy") SetOption(*FindOption("SyzygyPath"), TextFromWord(line, 2));
}

struct Command {
  const char* name;
  int minLength;
  void (*handler)(const char* line);
};

// Tried in this order, so an abbreviation that fits two commands selects the earlier one
// ("li" is limit, "list" needs "lis").
const Command COMMANDS[] = {
    {"analyze", 2, CmdAnalyze},
    {"bk", 2, CmdBk},
    {"board", 1, CmdBoard},
    {"book", 4, CmdBook},
    {"epdtest", 3, CmdEpdTest},
    {"eval", 1, CmdEval},
    {"fen", 3, CmdFen},
    {"force", 5, CmdForce},
    {"go", 2, CmdGo},
    {"isready", 7, CmdIsReady},
    {"limit", 2, CmdLimit},
    {"list", 3, CmdList},
    {"load", 2, CmdLoad},
    {"mirror", 2, CmdMirror},
    {"mt", 2, CmdMt},
    {"new", 3, CmdNew},
    {"perft", 3, CmdPerft},
    {"ping", 4, CmdPing},
    {"position", 8, CmdPosition},
    {"protover", 8, CmdProtover},
    {"quit", 1, CmdQuit},
    {"remove", 6, CmdRemove},
    {"sd", 2, CmdSd},
    {"setboard", 8, CmdSetBoard},
    {"setoption", 8, CmdSetOption},
    {"sn", 2, CmdSn},
    {"st", 2, CmdSt},
    {"time", 2, CmdTime},
    {"xboard", 6, CmdXboard},
    {"uci", 3, CmdUci},
    {"undo", 1, CmdUndo},
    // Later additions, whole words only, so no earlier abbreviation changes.
    {"level", 5, CmdLevel},
    {"help", 1, CmdHelp},
    {"memory", 6, CmdMemory},
    {"cores", 5, CmdCores},
    {"option", 6, CmdOption},
    {"egtpath", 7, CmdEgtPath},
    {"variant", 7, CmdVariant},
    {"post", 4, CmdPost},
    {"nopost", 6, CmdNopost},
    {"hard", 4, CmdHard},
    {"easy", 4, CmdEasy},
    // UCI's words that have nothing to do when no search runs.
    {"ucinewgame", 10, CmdIdle},
    {"debug", 5, CmdIdle},
    {"register", 8, CmdIdle},
    {"stop", 4, CmdIdle},
    {"ponderhit", 9, CmdIdle},
    {"annotate", 8, CmdAnnotate},
    {"tbcheck", 7, CmdTbCheck},
};

// The next line, from the queue first, else from standard input. False at end of input.
bool NextLine(std::string& line) {
  if (!pendingCommands.empty()) {
    line = std::move(pendingCommands.front());
    pendingCommands.pop_front();
    return true;
  }
  if (protocolMode == MODE_CONSOLE)
    OutF("%s(%d): ", gameBoard.side == WHITE ? "White" : "Black", gameBoard.ply / 2 + 1);
  LineRead read;
  while ((read = ReadCommandLine(line)) == LINE_TOO_LONG) {
  }
  return read == LINE_OK;
}

// A front end that hears nothing back takes its move as made, so an attempted move is answered.
void ReportIllegalMove(const char* line) {
  if (protocolMode == MODE_UCI) return;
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

bool SetGamePosition(const char* fen) {
  if (SetPlayablePosition(gameBoard, fen, chess960Game)) return true;
  if (protocolMode == MODE_XBOARD) {
    Out("tellusererror Illegal position\n");
  } else if (protocolMode == MODE_UCI) {
    OutF("info string Illegal position, the previous one is kept: %s\n", fen);
  } else {
    OutF("Illegal position, the previous one is kept: %s\n", fen);
  }
  return false;
}

void SetGameStart() { SetFEN(gameBoard, INITIAL_FEN, chess960Game); }

void HandleCommandLine(const char* line) {
  if (!IsCommandText(line)) {
    if (protocolMode == MODE_CONSOLE) OutF("Unknown command: %s\n", ShownText(line).c_str());
    return;
  }
  if (Move move = MoveFromText(line, gameBoard)) {
    if (!MakeMove(gameBoard, move)) {
      ReportIllegalMove(line);
    } else if (!forceMode) {
      Play();
    }
    return;
  }
  if (LooksLikeMove(line)) {
    ReportIllegalMove(line);
    return;
  }
  for (const Command& command : COMMANDS) {
    if (IsCommand(line, command.name, command.minLength)) {
      command.handler(line);
      return;
    }
  }
  if (protocolMode == MODE_CONSOLE) OutF("Unknown command: %s\n", line);
  // A UCI front end hears of a line it got wrong (a command in capitals); an empty line is nothing.
  if (protocolMode == MODE_UCI && line[std::strspn(line, " \t")] != 0)
    OutF("info string Unknown command: %.60s%s\n", line, std::strlen(line) > 60 ? "..." : "");
}

void CommandLoop() {
  std::string line;
  if (protocolMode == MODE_CONSOLE) Out("\n");
  // End of input (the front end closed the pipe) or a read error ends the program normally.
  while (!quitRequested && NextLine(line)) HandleCommandLine(line.c_str());
}
