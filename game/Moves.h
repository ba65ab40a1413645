#pragma once

#include <optional>

struct TStep {
    int dx = 0;
    int dy = 0;
};

// The step a typed character asks for, when it can be made: w, s, a and d
// (lower case only) within the board, between two cells of the current board.
std::optional<TStep> StepForKey(char32_t key);

// Moves the player one cell: the ground picture on the cell left, the
// player's on the cell entered, one unit of energy spent.
void MovePlayer(int dx, int dy);
