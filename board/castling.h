// Castling geometry: standard and Chess960 rights, their FEN field, and the targets of a castling.
#pragma once
#include "board/board.h"

// A castling ends with the king on g or c and the rook on f or d, whatever their start squares.
constexpr Square CASTLE_KING_TO[CASTLING_RIGHTS] = {62, 58, 6, 2};
constexpr Square CASTLE_ROOK_TO[CASTLING_RIGHTS] = {61, 59, 5, 3};

extern const uint8_t CASTLE_MASK[64];  // the standard game's: corners and e1, e8

void SetStandardCastling(Board& b);
// The third FEN field onto castlings and the geometry; false for a Chess960 right that has no rook
// on its side of the king, a king off its first rank, or a king on the a or h file.
bool ReadCastlingField(Board& b, const char* field, bool chess960);
// Rights read as Chess960 ones (rook files in the FEN) made standard ones; false when a king or a rook
// that has a right stands off the square standard chess castles from.
bool MakeCastlingStandard(Board& b);
char* WriteCastlingField(const Board& b, char* out);  // returns the end; writes "-" without rights
// b's geometry becomes the colour-mirrored one of from.
void MirrorCastling(Board& b, const Board& from);
