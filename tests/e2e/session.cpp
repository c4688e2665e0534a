#include "session.h"

bool StartPiped(EngineProcess& engine) {
  return engine.Start() && Exchange(engine, {}) != "<no pong>";
}

std::string Exchange(EngineProcess& engine, const std::vector<std::string>& lines, int timeoutMs) {
  for (const std::string& line : lines) engine.Send(line);
  engine.Send("ping 990");
  std::string before;
  if (!engine.WaitFor("pong 990\n", timeoutMs, &before)) return "<no pong>";
  return before;
}

std::string Fen(EngineProcess& engine) {
  // The FEN is the last line before the closing empty line; whatever a search printed before it
  // (the rest of a move announcement, thinking lines) is passed over.
  std::string text = Exchange(engine, {"fen"});
  size_t end = text.rfind("\n\n");
  if (end == std::string::npos) return text;
  size_t start = text.rfind('\n', end == 0 ? 0 : end - 1);
  start = start == std::string::npos || start >= end ? 0 : start + 1;
  return text.substr(start, end - start);
}

bool PlayChecked(EngineProcess& engine, const std::string& move) {
  std::string before = Fen(engine);
  Exchange(engine, {"force", move});
  return Fen(engine) != before;
}
