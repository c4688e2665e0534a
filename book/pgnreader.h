// PGN read as a stream of tag pairs and main-line words. Comments, variations, NAGs, escape lines
// and annotation marks never reach the caller unless it keeps them; memory stays the same however
// long a line or file is.
#pragma once
#include <cstdio>
#include <string>

// The last four come only from a reader that keeps annotations.
enum PgnTokenKind { PGN_END, PGN_TAG, PGN_RESULT, PGN_WORD, PGN_COMMENT, PGN_NAG, PGN_OPEN, PGN_CLOSE };

struct PgnToken {
  PgnTokenKind kind;
  std::string name;   // a tag's name
  std::string value;  // a tag's value, unescaped; a comment's text
  bool valueCut;      // the value was longer than any tag this reader keeps
  int number;         // the move number written before a word ("12." or "12...Nf6"), or -1
  bool blackNumber;   // the number had two or more points: Black's move follows
  std::string move;   // the word after its move number; empty when there was only the number; a NAG or mark
  int depth;          // of the variations around a word, a NAG or a comment
  bool moveCut;       // the word was too long to be a move
  // At a tag or the end: a comment or a variation of the game before was never closed.
  bool leftOpen;
};

struct PgnReader {
  FILE* file = nullptr;
  char buffer[1 << 16];
  size_t size = 0;
  size_t next = 0;
  bool lineStart = true;
  int depth = 0;  // of the variations open around the current character
  bool commentLeftOpen = false;
  // Comments, NAGs and marks, variations and their words come as tokens too, and tag values of any
  // length that fits a line.
  bool keep = false;
};

void PgnOpen(PgnReader& reader, FILE* file, bool keep = false);
PgnTokenKind PgnNext(PgnReader& reader, PgnToken& token);

// What servers write for standard chess, also for games from a set-up position.
bool IsStandardVariant(const std::string& name);
bool IsChess960Variant(const std::string& name);
// Words that may be moves; "e.p." and lone marks are passed over rather than breaking off a game.
bool IsMoveWord(const std::string& move);
// The forms of castling and promotion that the move reader does not take: 0-0, 0-0-0, e8Q.
void NormaliseMoveWord(std::string& move);
