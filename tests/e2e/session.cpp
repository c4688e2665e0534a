/*
 * Drives an engine process through its text input and output for the tests. Exchange is the base:
 * it sends lines, then a ping whose pong marks the end of their output, and the start-up, FEN and
 * move checks are built on it. A search is awaited by its bestmove instead, and the text collected
 * goes to the parsers below.
 */
#include "session.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <regex>
#include <thread>

int Quit(EngineProcess& engine) {
  if (engine.Running()) engine.Send("quit");
  return engine.WaitExit();
}

bool StartPiped(EngineProcess& engine) { return engine.Start() && Exchange(engine, {}) != "<no pong>"; }

std::string Exchange(EngineProcess& engine, const std::vector<std::string>& lines, int timeoutMs) {
  for (const std::string& line : lines) engine.Send(line);
  engine.Send("ping 990");
  std::string before;
  if (!engine.WaitFor("pong 990\n", timeoutMs, &before)) return "<no pong>";
  return before;
}

bool IsFeatureReply(const std::string& text) {
  static const std::regex reply("\nfeature myname=\"Tarvik 9.0 XT\" [^\n]*\n(feature [^\n]*\n)*feature done=1\n\n");
  return std::regex_match(text, reply);
}

std::string Fen(EngineProcess& engine) {
  // The FEN is the last line before the closing empty line; whatever a search printed before it
  // (the rest of a move announcement, thinking lines) is passed over.
  std::string text = Exchange(engine, {"fen"});
  size_t end = text.rfind("\n\n");
  if (end == std::string::npos) return text;
  // With "x\nFEN\n\n", end is 5 and the newline found is at 1, so the FEN runs from 2 for 3
  // characters.
  size_t start = text.rfind('\n', end == 0 ? 0 : end - 1);
  start = start == std::string::npos || start >= end ? 0 : start + 1;
  return text.substr(start, end - start);
}

bool PlayChecked(EngineProcess& engine, const std::string& move) {
  std::string before = Fen(engine);
  // In force mode the engine doesn't answer with a move of its own, so a changed FEN can only come
  // from this move.
  Exchange(engine, {"force", move});
  return Fen(engine) != before;
}

std::string SearchOutput(EngineProcess& engine, const std::string& go, int timeoutMs) {
  engine.Send(go);
  std::string text;
  if (!engine.WaitFor("bestmove ", timeoutMs, &text)) return "<no bestmove>";
  // The wait has consumed "bestmove ", so it is put back before the rest of the line. Each of the
  // two waits gets the full timeout.
  return text + "bestmove " + engine.WaitForLine("", timeoutMs);
}

std::string BestMove(const std::string& output) {
  size_t at = output.rfind("bestmove ");
  return at == std::string::npos ? "" : output.substr(at + 9);
}

int DeepestDepth(const std::string& output) {
  static const std::regex depth("^(?:info(?: .*)? depth ([0-9]+) |[ ]{0,2}([0-9]+) +-?[0-9]+ +[0-9]+ +[0-9]+ )",
                                std::regex::multiline);
  int deepest = 0;
  for (std::sregex_iterator it(output.begin(), output.end(), depth), end; it != end; ++it) {
    // Group 1 is the depth of a UCI line, group 2 that of a thinking line: "  5 31936 2 140 "
    // gives 5.
    const auto& number = (*it)[1].matched ? (*it)[1] : (*it)[2];
    deepest = std::max(deepest, std::stoi(number.str()));
  }
  return deepest;
}

int Slowness(const EngineProcess& engine) {
#if defined(TARVIK_PROGRAMS_SANITIZED)
  return 10;
#else
  return engine.WindowsText() ? 10 : 1;
#endif
}

std::string ShippedBook() {
  std::ifstream file(TARVIK_SHIPPED_BOOK, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void SleepMillis(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
