/*
 * Reads one command line and returns the result unchanged, so a caller that gets LINE_TOO_LONG
 * only has to drop the line: the refusal is already printed.
 */
#include "shell/protocol.h"

LineRead ReadCommandLine(ProtocolMode mode, std::string& line) {
  LineRead read = ReadInputLine(line);
  if (read != LINE_TOO_LONG) return read;
  if (mode == MODE_UCI)
    OutF("info string input line longer than %d characters, ignored\n", MAX_LINE_LENGTH);
  else if (mode == MODE_XBOARD)
    OutF("Error (line longer than %d characters): ignored\n", MAX_LINE_LENGTH);
  else
    OutF("Input line longer than %d characters, ignored\n", MAX_LINE_LENGTH);
  return read;
}
