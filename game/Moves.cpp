#include "Moves.h"

#include <cstdint>
#include <limits>

#include "GameState.h"

std::optional<TStep> StepForKey(char32_t key)
{
    TStep step;
    if (key == U'w' && PlayerY > 1)
        step.dy = -1;
    else if (key == U's' && PlayerY < BoardHeight)
        step.dy = 1;
    else if (key == U'a' && PlayerX > 1)
        step.dx = -1;
    else if (key == U'd' && PlayerX < BoardWidth)
        step.dx = 1;
    else
        return std::nullopt;
    // A player on no cell, or a board a failed picture cut short, has no
    // control to step from or to.
    if (!CellInUse(PlayerX, PlayerY) || !CellInUse(PlayerX + step.dx, PlayerY + step.dy))
        return std::nullopt;
    return step;
}

void MovePlayer(int dx, int dy)
{
    SetCellPicture(PlayerX, PlayerY, GroundPicture);
    PlayerX += dx;
    PlayerY += dy;
    SetCellPicture(PlayerX, PlayerY, PlayerPicture);
    // Stops at the lowest energy rather than wrapping round to the highest.
    if (Energy > std::numeric_limits<std::int32_t>::min())
        --Energy;
}
