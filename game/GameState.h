#pragma once

#include <QString>
#include <cstdint>
#include <memory>

#include "assignment/Assignment.h"

class TImage;
class QWidget;

// Board coordinates: column x from 1 (left), row y from 1 (top).
constexpr int CellSize = 32;
constexpr int CellPitch = 33;
constexpr int BoardLeft = 40;
constexpr int BoardTop = 15;

constexpr int CellLeft(int x) { return CellPitch * x + BoardLeft; }
constexpr int CellTop(int y) { return CellPitch * y + BoardTop; }

// Opened relative to the working directory the game was started in.
inline const QString GroundPicture = QStringLiteral("plocha.png");
inline const QString PlayerPicture = QStringLiteral("_Zadani_Kolo\\vzorova-data\\pellet32.png");
inline const QString GoalPicture = QStringLiteral("_Zadani_Kolo\\vzorova-data\\finish32.png");

// The one game of the process. Index 0 of the tables is never used; the
// controls belong to the window, the state only points at them.
extern TImage *Cells[BoardCapacity + 1][BoardCapacity + 1];
extern std::uint8_t CellUsed[BoardCapacity + 1][BoardCapacity + 1];
extern std::int32_t PlayerX;
extern std::int32_t PlayerY;
extern std::int32_t Energy;
extern std::int32_t BoardWidth;
extern std::int32_t BoardHeight;
extern std::int32_t LoadCount;
extern std::unique_ptr<TJSONData> LastDocument;

QString EnergyCaption(std::int32_t energy);

// Throws EPictureError when the file cannot be read as a picture.
void SetCellPicture(int x, int y, const QString &file);

// True while (x, y) shows a control of the current board.
bool CellInUse(int x, int y);

// Hides the current board and frees it with its controls.
void HideBoard();

// Takes the assignment's size, limited to the board's capacity.
void SetBoardSize(const TAssignment &assignment);

// Creates the cells column by column, with the ground, player and goal
// pictures, on a board of their own on the owner window, shown when it is
// full or a picture failed; places the player on the start cell.
void BuildBoard(QWidget *owner, const TAssignment &assignment);

// Back to the state of a program that has just started; the window that
// owned the cells is gone.
void ResetGameState();
