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
  std::string text = Exchange(engine, {"fen"});
  size_t end = text.find("\n\n");
  return end == std::string::npos ? text : text.substr(0, end);
}

bool PlayChecked(EngineProcess& engine, const std::string& move) {
  std::string before = Fen(engine);
  Exchange(engine, {"force", move});
  return Fen(engine) != before;
}
