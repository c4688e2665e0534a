// The static evaluation, from the side to move's point of view.
#pragma once
#include "board/board.h"
#include "eval/pawns.h"

// Weights filled by InitEvaluation, written from White's side (a black piece on s reads s ^ 56).
extern int KnightPst[64];
extern int BishopPst[64];
extern int KingPstMiddle[64];
extern int KingPstEnd[64];
extern int KnightMobility[9];   // by empty target squares
extern int BishopMobility[14];  // by attacked squares, first blockers included
extern int RookMobility[15];    // by attacked squares, own rooks seen through
extern int QueenTropism[8];     // by king distance to the enemy king
extern int KingShelter[10];     // by the shelter count 0..9
extern const bool OutpostSquare[64];

constexpr int FULL_WINDOW = 50000;  // beyond every score: bounds that cut nothing

void InitEvaluation();
// pawns: the calling thread's own pawn table.
TARVIK_REGISTER_ARGS int Evaluate(const Board& b, PawnTable& pawns, int alpha, int beta);
