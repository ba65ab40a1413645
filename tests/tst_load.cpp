// Loading a board through the real window: the dialog picks a real file in a
// working folder with the game's pictures, and the boxes are answered.
#include <QTest>

#include "TestSupport.h"
#include "game/GameState.h"
#include "platform/Image.h"

namespace {
const QString Error = QStringLiteral("Error finding path!");
} // namespace

// Each test makes its own TGame, loads a level through the form and then compares the shared game
// state with what the form shows. Where message boxes are expected, TBoxAnswers is made just
// before the load that raises them.
class TestLoad : public QObject {
    Q_OBJECT

private slots:
    void smallBoard()
    {
        TGame game;
        TBoxAnswers boxes;
        // The numbers are width, height, start column and row, goal column and row, and energy.
        game.Load(game.Level("level.json", TGame::LevelJson(3, 2, 1, 1, 3, 2, 5)));
        QCOMPARE(boxes.seen.size(), 0);
        QCOMPARE(game.form->Label1->text(), QStringLiteral("Tvoje energie: 5"));
        QCOMPARE((QList<int>{PlayerX, PlayerY, Energy, BoardWidth, BoardHeight, LoadCount}), (QList<int>{1, 1, 5, 3, 2, 1}));
        QList<QRect> cells;
        for (TImage *cell : game.form->findChildren<TImage *>())
            cells << cell->geometry();
        // The controls come in the order they were made: column by column, from the top down, 33
        // pixels apart. The tests of failures part way rely on this order.
        QCOMPARE(cells, (QList<QRect>{{73, 48, 32, 32}, {73, 81, 32, 32}, {106, 48, 32, 32}, {106, 81, 32, 32}, {139, 48, 32, 32}, {139, 81, 32, 32}}));
        for (int x = 1; x <= 3; ++x)
            for (int y = 1; y <= 2; ++y)
                QVERIFY(game.CellShows(x, y, x == 1 && y == 1 ? PlayerImage() : x == 3 && y == 2 ? GoalImage() : GroundImage()));
        const QImage shot = game.form->grab().toImage();
        // Column 1 ends at 104 and column 2 begins at 106, so 105 is a gap, as is 80 between the
        // rows. A fourth column would begin at 172 and a third row at 114, so those points show
        // that nothing was built there.
        for (const QPoint gap : {QPoint(105, 50), QPoint(75, 80), QPoint(172, 48), QPoint(73, 114)})
            QCOMPARE(shot.pixelColor(gap), QColor(0, 255, 0));
        QVERIFY(LastDocument);
    }

    // The folder and the file both have letters outside ASCII, and the file a space as well.
    void levelWithANonAsciiName()
    {
        TGame game;
        game.Load(game.Level(QStringLiteral("úrovně/žlutý kůň.json"), TGame::LevelJson(2, 2, 1, 1, 2, 2, 3)));
        QCOMPARE(game.CellControls(), 4);
        QCOMPARE(Energy, 3);
    }

    void fullBoardReachesItsEdges()
    {
        TGame game;
        game.Load(game.Level("level.json", TGame::LevelJson(20, 20, 20, 20, 1, 1, 9)));
        QCOMPARE(game.CellControls(), 400);
        // The last cell's far corner, 731 and 706, is the same point the geometry test works out.
        // One pixel further the form's green must show.
        QCOMPARE(Cells[20][20]->geometry().bottomRight(), QPoint(731, 706));
        QVERIFY(game.CellShows(20, 20, PlayerImage()));
        QVERIFY(game.CellShows(1, 1, GoalImage()));
        const QImage shot = game.form->grab().toImage();
        QCOMPARE(shot.pixelColor(731, 706), PlayerImage().pixelColor(31, 31));
        QCOMPARE(shot.pixelColor(732, 706), QColor(0, 255, 0));
        QCOMPARE(shot.pixelColor(731, 707), QColor(0, 255, 0));
    }

    void aSmallerBoardReplacesALargerOne()
    {
        TGame game;
        game.Load(game.Level("big.json", TGame::LevelJson(5, 5, 3, 3, 5, 5, 9)));
        // A QPointer turns null when its object is deleted, so it tells freeing from hiding.
        QPointer<TImage> old = Cells[1][1];
        game.Load(game.Level("small.json", TGame::LevelJson(2, 2, 2, 2, 1, 1, 4)));
        QVERIFY(!old); // freed, not kept hidden
        QCOMPARE(game.CellControls(), 4);
        // Covers the whole area of the larger board, so marks left from it in columns or rows 3 to
        // 5 would be found.
        for (int x = 1; x <= 5; ++x)
            for (int y = 1; y <= 5; ++y)
                QCOMPARE(CellUsed[x][y], x <= 2 && y <= 2 ? 1 : 0);
        QVERIFY(game.CellShows(2, 2, PlayerImage()));
        // The player of the larger board stood at (3, 3); after the second load the form's
        // background must show there.
        QCOMPARE(game.form->grab().toImage().pixelColor(CellLeft(3) + 5, CellTop(3) + 5), QColor(0, 255, 0));
        QCOMPARE((QList<int>{PlayerX, PlayerY, Energy, LoadCount}), (QList<int>{2, 2, 4, 2}));
    }

    void sameFileTwice()
    {
        TGame game;
        const QString level = game.Level("level.json", TGame::LevelJson(4, 3, 2, 2, 4, 3, 6));
        game.Load(level);
        const QImage first = game.form->grab().toImage();
        // Keys typed between the two loads must leave no trace: the second load has to give the
        // same image, position and energy as the first.
        game.Type(QStringLiteral("dd"));
        QPointer<TImage> old = Cells[2][2];
        game.Load(level);
        QVERIFY(!old);
        QCOMPARE(game.form->grab().toImage(), first);
        QCOMPARE((QList<int>{PlayerX, PlayerY, Energy, LoadCount}), (QList<int>{2, 2, 6, 2}));
    }

    void startOnTheGoal()
    {
        TGame game;
        game.Load(game.Level("level.json", TGame::LevelJson(3, 3, 2, 2, 2, 2, 5)));
        // The cell shows the goal, yet the position is still set: one cell can be both start and
        // goal, and the goal's picture wins.
        QVERIFY(game.CellShows(2, 2, GoalImage()));
        QCOMPARE(QPoint(PlayerX, PlayerY), QPoint(2, 2));
    }

    // A start outside the board leaves the player at (0, 0), which is no cell, while the board
    // itself is still built. A goal outside is just not shown.
    void cellsOutsideTheBoard_data()
    {
        QTest::addColumn<QByteArray>("level");
        QTest::addColumn<QPoint>("player");
        QTest::addColumn<int>("cells");
        QTest::addColumn<int>("goals");
        QTest::newRow("start left of the board") << TGame::LevelJson(3, 2, 0, 1, 3, 2, 5) << QPoint(0, 0) << 6 << 1;
        QTest::newRow("start below the board") << TGame::LevelJson(3, 2, 1, 3, 3, 2, 5) << QPoint(0, 0) << 6 << 1;
        QTest::newRow("goal right of the board") << TGame::LevelJson(3, 2, 1, 1, 4, 2, 5) << QPoint(1, 1) << 6 << 0;
        QTest::newRow("no width") << TGame::LevelJson(0, 2, 1, 1, 1, 2, 5) << QPoint(0, 0) << 0 << 0;
        QTest::newRow("negative height") << TGame::LevelJson(3, -2, 1, 1, 1, 2, 5) << QPoint(0, 0) << 0 << 0;
        // The board is cut to 20 × 20 = 400 cells. The start (20, 20) is the last cell inside,
        // while the goal in column 21 falls outside although the file's 25 columns would hold it.
        QTest::newRow("too large is cut to 20") << TGame::LevelJson(25, 30, 20, 20, 21, 1, 5) << QPoint(20, 20) << 400 << 0;
    }
    void cellsOutsideTheBoard()
    {
        QFETCH(QByteArray, level);
        QFETCH(QPoint, player);
        QFETCH(int, cells);
        QFETCH(int, goals);
        TGame game;
        game.Load(game.Level("level.json", level));
        QCOMPARE(QPoint(PlayerX, PlayerY), player);
        QCOMPARE(game.CellControls(), cells);
        QVERIFY(BoardWidth <= 20 && BoardHeight <= 20);
        int shownGoals = 0;
        // With a width or height of 0 or less no cell is looked at, so the count stays 0.
        for (int x = 1; x <= BoardWidth; ++x)
            for (int y = 1; y <= BoardHeight; ++y)
                shownGoals += game.CellShows(x, y, GoalImage());
        QCOMPARE(shownGoals, goals);
        // A load that builds no cells still counts as one.
        QCOMPARE(LoadCount, 1);
    }

    void cancelKeepsTheBoard()
    {
        TGame game;
        game.Load(game.Level("level.json", TGame::LevelJson(4, 4, 2, 2, 4, 4, 8)));
        game.Type(QStringLiteral("s"));
        // Taken after a key was typed, so the state to be kept is that of a game under way and not
        // merely what the file says.
        const QList<QVariant> before = game.State();
        TBoxAnswers boxes({"OK"});
        game.LoadCancelled();
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen[0].text, QStringLiteral("Zvolte správný prosím soubor se zadáním"));
        QCOMPARE(game.State(), before);
    }

    // The three rows fail at different points. Text that is no JSON leaves the earlier document in
    // place, an empty file does not, and a level without energy replaces it and still builds its 3
    // × 2 = 6 cells.
    void textThatDoesNotParse_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("cells");
        QTest::addColumn<bool>("keepsDocument");
        QTest::newRow("not JSON") << QByteArray("SIRKA = 3") << 0 << true;
        QTest::newRow("empty") << QByteArray() << 0 << false;
        QTest::newRow("energy missing") << QByteArray("{\"SIRKA\": 3, \"VYSKA\": 2, \"START\": {\"X\": 1, \"Y\": 1}, \"CIL\": {\"X\": 3, \"Y\": 2}}") << 6 << false;
    }
    void textThatDoesNotParse()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, cells);
        QFETCH(bool, keepsDocument);
        TGame game;
        game.Load(game.Level("good.json", TGame::LevelJson(5, 5, 3, 3, 5, 5, 9)));
        // Used for its address alone and not read through, because the next load may free the
        // document.
        const TJSONData *document = LastDocument.get();
        TBoxAnswers boxes({"OK"});
        game.Load(game.Level("bad.json", file));
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen[0].text, Error);
        QCOMPARE(game.form->Label1->text(), QStringLiteral("Tvoje energie: 0"));
        QCOMPARE(game.CellControls(), cells);
        // Unlike a file that cannot be opened, a text that does not parse is counted as a load,
        // and the energy caption falls to 0.
        QCOMPARE(LoadCount, 2);
        QCOMPARE(LastDocument.get() == document, keepsDocument);
        if (cells) {
            QVERIFY(game.CellShows(1, 1, PlayerImage()));
            QVERIFY(game.CellShows(3, 2, GoalImage()));
        }
    }

    void fileThatCannotBeOpened()
    {
        TGame game;
        game.Load(game.Level("good.json", TGame::LevelJson(5, 5, 3, 3, 5, 5, 9)));
        // A file that cannot be opened has to change nothing: the state after the box must equal
        // this one.
        const QList<QVariant> before = game.State();
        TBoxAnswers boxes({"OK"});
        game.Load(game.Path("missing.json"));
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen[0].text, "File not found." + Report);
        QCOMPARE(boxes.seen[0].icon, QMessageBox::Critical);
        QCOMPARE(game.State(), before);
    }

    void pictureMissingPartWay_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<int>("cells");
        QTest::addColumn<QPoint>("player");
        // The level is 3 × 2 with its start at (2, 1) and its goal at (3, 2). Cells are built down
        // each column, so the goal fails at the sixth cell, the player at the third and the ground
        // at the first. The failing cell's control already exists and is counted.
        QTest::newRow("goal") << GoalFile() << 6 << QPoint(2, 1);
        // The position is still (0, 0) when the player's own picture fails, so it is set after the
        // picture and not before.
        QTest::newRow("player") << PlayerFile() << 3 << QPoint(0, 0);
        QTest::newRow("ground") << GroundFile() << 1 << QPoint(0, 0);
    }
    void pictureMissingPartWay()
    {
        QFETCH(QString, picture);
        QFETCH(int, cells);
        QFETCH(QPoint, player);
        TGame game;
        game.Load(game.Level("old.json", TGame::LevelJson(5, 5, 3, 3, 5, 5, 9)));
        // The picture is moved aside after the first load, so the failure hits a program that
        // already has a board.
        QVERIFY(QFile::rename(picture, picture + ".away"));
        TBoxAnswers boxes({"OK"});
        game.Load(game.Level("level.json", TGame::LevelJson(3, 2, 2, 1, 3, 2, 7)));
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen[0].text, "Unable to open file \"" + picture + "\"." + Report);
        QCOMPARE(game.form->Label1->text(), QStringLiteral("Tvoje energie: 7"));
        QCOMPARE(game.CellControls(), cells);
        QCOMPARE(QPoint(PlayerX, PlayerY), player);
        // The new size is in place although the board is unfinished, but the load is not counted:
        // 1 is the earlier one.
        QCOMPARE((QList<int>{BoardWidth, BoardHeight, LoadCount}), (QList<int>{3, 2, 1}));

        // With the picture back the next load works, and the program went on.
        QVERIFY(QFile::rename(picture + ".away", picture));
        game.Load(game.Path("level.json"));
        QCOMPARE(game.CellControls(), 6);
        QVERIFY(game.CellShows(3, 2, GoalImage()));
        QCOMPARE(LoadCount, 2);
    }

    // The box is modal, so the form can be looked at while it is open. The cell is taken first and
    // the box closed afterwards.
    void cellsBuiltShowWhileTheFailureIsReported()
    {
        TGame game;
        QVERIFY(QFile::rename(GoalFile(), GoalFile() + ".away"));
        QImage shown;
        TOnModal<QMessageBox> report([&](QMessageBox *box) {
            shown = game.Cell(1, 1);
            // Runs once the box's event loop gets control again. With the box as its context the
            // call is dropped if the box is gone by then.
            QTimer::singleShot(0, box, [box] { QTest::keyClick(box, Qt::Key_Escape); });
        });
        // Column 1 is built, then the goal fails at (2, 1).
        game.Load(game.Level("level.json", TGame::LevelJson(3, 2, 1, 1, 2, 1, 5)));
        QCOMPARE(report.count, 1);
        // Cell (1, 1) was finished before the failure and has to be painted already, not first
        // when the box closes.
        QCOMPARE(shown, PlayerImage());
    }
};

QTEST_MAIN(TestLoad)
#include "tst_load.moc"
