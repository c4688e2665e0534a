// PGN read as a stream of tag pairs and main-line words. Comments, variations, NAGs, escape lines
// and annotation marks never reach the caller; memory stays the same however long a line or file is.
#pragma once
#include <cstdio>
#include <string>

enum PgnTokenKind { PGN_END, PGN_TAG, PGN_RESULT, PGN_WORD };

struct PgnToken {
  PgnTokenKind kind;
  std::string name;   // a tag's name
  std::string value;  // a tag's value, unescaped
  bool valueCut;      // the value was longer than any tag this reader keeps
  int number;         // the move number written before a word ("12." or "12...Nf6"), or -1
  bool blackNumber;   // the number had two or more points: Black's move follows
  std::string move;   // the word after its move number; empty when there was only the number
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
};

void PgnOpen(PgnReader& reader, FILE* file);
PgnTokenKind PgnNext(PgnReader& reader, PgnToken& token);
