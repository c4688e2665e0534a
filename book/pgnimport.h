// Games of a PGN file into the book: the positions of their main lines, up to maxPly half-moves.
#pragma once

// A colour left out still makes its positions known, with count 0, so that they are never offered.
// False, silently, when path is empty; with a message when the file cannot be opened.
bool BookImportPgn(const char* path, int maxPly, bool countWhite, bool countBlack);
