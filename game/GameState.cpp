#include "GameState.h"

#include <QRegion>
#include <algorithm>

#include "platform/Image.h"

TImage *Cells[BoardCapacity + 1][BoardCapacity + 1] = {};
std::uint8_t CellUsed[BoardCapacity + 1][BoardCapacity + 1] = {};
std::int32_t PlayerX = 0;
std::int32_t PlayerY = 0;
std::int32_t Energy = 0;
std::int32_t BoardWidth = 0;
std::int32_t BoardHeight = 0;
std::int32_t LoadCount = 0;
std::unique_ptr<TJSONData> LastDocument;

namespace {
// The cells of the current board, on one widget of their own: filled while
// hidden and shown once, so the window repaints the board once rather than
// cell by cell, and freed whole by the next load.
QWidget *Board = nullptr;
} // namespace

QString EnergyCaption(std::int32_t energy)
{
    return QStringLiteral("Tvoje energie: ") + QString::number(energy);
}

void SetCellPicture(int x, int y, const QString &file)
{
    Cells[x][y]->LoadFromFile(file);
}

bool CellInUse(int x, int y)
{
    return x >= 1 && x <= BoardCapacity && y >= 1 && y <= BoardCapacity && CellUsed[x][y] == 1;
}

void HideBoard()
{
    for (int x = 1; x <= BoardCapacity; ++x) {
        for (int y = 1; y <= BoardCapacity; ++y) {
            if (CellUsed[x][y] != 1)
                continue;
            CellUsed[x][y] = 0;
            Cells[x][y] = nullptr;
        }
    }
    if (!Board)
        return;
    Board->hide();
    // A thousand loads must not keep four hundred thousand controls.
    delete Board;
    Board = nullptr;
}

void SetBoardSize(const TAssignment &assignment)
{
    BoardWidth = BoardExtent(assignment.Columns);
    BoardHeight = BoardExtent(assignment.Rows);
}

void BuildBoard(QWidget *owner, const TAssignment &assignment)
{
    // The board's widget spans the window from its corner to the last cell,
    // so a cell's place on it is its place on the window; masked to its
    // cells, it leaves the button and the label alone, above it.
    Board = new QWidget(owner);
    const int right = CellLeft(std::max(BoardWidth, 0)) + CellSize, bottom = CellTop(std::max(BoardHeight, 0)) + CellSize;
    Board->setGeometry(0, 0, right, bottom);
    Board->setMask(QRegion(CellLeft(1), CellTop(1), right - CellLeft(1), bottom - CellTop(1)));
    Board->lower();
    // Shown however the filling ends: the cells built before a picture
    // failed stay on the window while the error is reported.
    const struct TShowBoard {
        ~TShowBoard() { Board->show(); }
    } showBoard;
    for (int x = 1; x <= BoardWidth; ++x) {
        for (int y = 1; y <= BoardHeight; ++y) {
            auto *cell = new TImage(Board);
            Cells[x][y] = cell;
            // Shown with the board.
            cell->setGeometry(CellLeft(x), CellTop(y), CellSize, CellSize);
            CellUsed[x][y] = 1;
            cell->ClearPicture();
            SetCellPicture(x, y, GroundPicture);
            if (x == assignment.StartX && y == assignment.StartY) {
                SetCellPicture(x, y, PlayerPicture);
                PlayerX = x;
                PlayerY = y;
            }
            if (x == assignment.GoalX && y == assignment.GoalY)
                SetCellPicture(x, y, GoalPicture);
        }
    }
}

void ResetGameState()
{
    std::fill(&Cells[0][0], &Cells[0][0] + std::size(Cells) * std::size(Cells[0]), nullptr);
    Board = nullptr;
    std::fill(&CellUsed[0][0], &CellUsed[0][0] + sizeof CellUsed, 0);
    PlayerX = PlayerY = Energy = BoardWidth = BoardHeight = LoadCount = 0;
    LastDocument.reset();
}
