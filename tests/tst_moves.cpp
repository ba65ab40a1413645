// Steps through real key events on a loaded board; the pictures are checked
// by their pixels in a grab of the window.
#include <QTest>

#include "TestSupport.h"
#include "game/GameState.h"

class TestMoves : public QObject {
    Q_OBJECT

    // The cell that shows the player, or (0, 0) when none does.
    static QPoint PlayerShownAt(TGame &game)
    {
        QPoint found;
        for (int x = 1; x <= BoardWidth; ++x)
            for (int y = 1; y <= BoardHeight; ++y)
                if (game.CellShows(x, y, PlayerImage()))
                    found = QPoint(x, y);
        return found;
    }

private slots:
    void steps_data()
    {
        QTest::addColumn<QByteArray>("level");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QPoint>("player");
        QTest::addColumn<int>("energy");
        const QByteArray board = TGame::LevelJson(4, 3, 2, 2, 4, 1, 50);
        QTest::newRow("w") << board << "w" << QPoint(2, 1) << 49;
        QTest::newRow("s") << board << "s" << QPoint(2, 3) << 49;
        QTest::newRow("a") << board << "a" << QPoint(1, 2) << 49;
        QTest::newRow("d") << board << "d" << QPoint(3, 2) << 49;
        QTest::newRow("w and a at the top left") << TGame::LevelJson(4, 3, 1, 1, 4, 3, 50) << "wawa" << QPoint(1, 1) << 50;
        QTest::newRow("s and d at the far corner") << TGame::LevelJson(4, 3, 4, 3, 1, 1, 50) << "sdsd" << QPoint(4, 3) << 50;
        QTest::newRow("walls stop, the rest goes on") << board << "wwwddddsa" << QPoint(3, 2) << 45;
        QTest::newRow("one column: a and d do nothing") << TGame::LevelJson(1, 3, 1, 2, 1, 3, 50) << "adads" << QPoint(1, 3) << 49;
        QTest::newRow("one row: w and s do nothing") << TGame::LevelJson(3, 1, 2, 1, 3, 1, 50) << "wswsa" << QPoint(1, 1) << 49;
        QTest::newRow("upper case and others do nothing") << board << "WSAD 1q\x1b" << QPoint(2, 2) << 50;
        QTest::newRow("start outside: no step") << TGame::LevelJson(4, 3, 0, 0, 4, 1, 50) << "sdsd" << QPoint(0, 0) << 50;
        QTest::newRow("start beyond the cut board: no step") << TGame::LevelJson(30, 3, 25, 2, 4, 1, 50) << "sdaw" << QPoint(0, 0) << 50;
    }
    void steps()
    {
        QFETCH(QByteArray, level);
        QFETCH(QString, keys);
        QFETCH(QPoint, player);
        QFETCH(int, energy);
        TGame game;
        TBoxAnswers boxes;
        game.Load(game.Level("level.json", level));
        game.Type(keys);
        QCOMPARE(QPoint(PlayerX, PlayerY), player);
        QCOMPARE(PlayerShownAt(game), player);
        QCOMPARE(Energy, energy);
        QCOMPARE(game.form->Label1->text(), QStringLiteral("Tvoje energie: %1").arg(energy));
        QCOMPARE(boxes.seen.size(), 0);
    }

    void nothingBeforeAnyLoad()
    {
        TGame game;
        TBoxAnswers boxes;
        game.Type(QStringLiteral("wsadwsad"));
        QCOMPARE((QList<int>{PlayerX, PlayerY, Energy}), (QList<int>{0, 0, 0}));
        QCOMPARE(game.form->Label1->text(), QString());
        QCOMPARE(boxes.seen.size(), 0);
    }

    void gameOverOnceAtZero()
    {
        TGame game;
        TBoxAnswers boxes({"OK"});
        game.Load(game.Level("level.json", TGame::LevelJson(5, 1, 1, 1, 5, 1, 2)));
        game.Type(QStringLiteral("d"));
        QCOMPARE(boxes.seen.size(), 0);
        game.Type(QStringLiteral("d"));
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen[0].text, QStringLiteral("game over."));
        QCOMPARE(boxes.seen[0].buttons, QStringList{"OK"});
        QCOMPARE(game.form->Label1->text(), QStringLiteral("Tvoje energie: 0"));
        // game over ends nothing: the player walks on below zero.
        game.Type(QStringLiteral("dd"));
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(game.form->Label1->text(), QStringLiteral("Tvoje energie: -2"));
        QCOMPARE(PlayerShownAt(game), QPoint(5, 1));
    }

    void noEnergyWalksBelowZeroSilently()
    {
        TGame game;
        TBoxAnswers boxes({"OK"});
        game.Load(game.Level("level.json", QByteArray(TGame::LevelJson(4, 4, 1, 1, 4, 4, 0)).replace("\"E\": 0", "\"E\": \"none\"")));
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen[0].text, QStringLiteral("Error finding path!"));
        game.Type(QStringLiteral("d"));
        QCOMPARE(game.form->Label1->text(), QStringLiteral("Tvoje energie: -1"));
        game.Type(QStringLiteral("s"));
        QCOMPARE(game.form->Label1->text(), QStringLiteral("Tvoje energie: -2"));
        QCOMPARE(boxes.seen.size(), 1);
    }

    void theGoalIsOnlyAPicture()
    {
        TGame game;
        game.Load(game.Level("level.json", TGame::LevelJson(3, 1, 1, 1, 2, 1, 9)));
        game.Type(QStringLiteral("d"));
        QVERIFY(game.CellShows(2, 1, PlayerImage()));
        game.Type(QStringLiteral("d"));
        QVERIFY(game.CellShows(2, 1, GroundImage()));
        game.Type(QStringLiteral("a"));
        QVERIFY(game.CellShows(3, 1, GroundImage()));
        QCOMPARE(Energy, 6);
    }

    void leavingAStartOnTheGoal()
    {
        TGame game;
        game.Load(game.Level("level.json", TGame::LevelJson(3, 1, 2, 1, 2, 1, 9)));
        game.Type(QStringLiteral("a"));
        QVERIFY(game.CellShows(2, 1, GroundImage()));
        QVERIFY(game.CellShows(1, 1, PlayerImage()));
    }

    void pictureFailingMidStep_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QPoint>("player");
        QTest::addColumn<bool>("leftShowsGround");
        QTest::newRow("ground: nothing changes") << GroundFile() << QPoint(2, 2) << false;
        QTest::newRow("player: moved, energy kept") << PlayerFile() << QPoint(3, 2) << true;
    }
    void pictureFailingMidStep()
    {
        QFETCH(QString, picture);
        QFETCH(QPoint, player);
        QFETCH(bool, leftShowsGround);
        TGame game;
        game.Load(game.Level("level.json", TGame::LevelJson(4, 3, 2, 2, 4, 1, 5)));
        QVERIFY(QFile::rename(picture, picture + ".away"));
        TBoxAnswers boxes({"OK"});
        game.Type(QStringLiteral("d"));
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen[0].text, "Unable to open file \"" + picture + "\"." + Report);
        QCOMPARE(QPoint(PlayerX, PlayerY), player);
        QCOMPARE(game.CellShows(2, 2, GroundImage()), leftShowsGround);
        QCOMPARE(game.CellShows(2, 2, PlayerImage()), !leftShowsGround);
        QCOMPARE(Energy, 5);
        QCOMPARE(game.form->Label1->text(), QStringLiteral("Tvoje energie: 5"));

        QVERIFY(QFile::rename(picture + ".away", picture));
        game.Type(QStringLiteral("s"));
        QCOMPARE(QPoint(PlayerX, PlayerY), player + QPoint(0, 1));
        QCOMPARE(Energy, 4);
    }

    void cutShortBoardHasNoStepOffIt()
    {
        TGame game;
        QVERIFY(QFile::rename(GoalFile(), GoalFile() + ".away"));
        TBoxAnswers boxes({"OK", "OK"});
        // The goal fails at (1, 2): column 1 is built, the rest is not.
        game.Load(game.Level("level.json", TGame::LevelJson(3, 3, 1, 1, 1, 2, 5)));
        QCOMPARE(boxes.seen.size(), 1);
        game.Type(QStringLiteral("ddss"));
        QCOMPARE(QPoint(PlayerX, PlayerY), QPoint(1, 2));
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(Energy, 4);
    }
};

QTEST_MAIN(TestMoves)
#include "tst_moves.moc"
