// The game state: its start, the energy caption and the picture control.
#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "TestSupport.h"
#include "game/GameState.h"
#include "platform/Image.h"

namespace {
QByteArray Png(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
} // namespace

class TestGame : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString oldCurrent;
    std::unique_ptr<QWidget> window;

    QImage Shown() { return window->grab(QRect(CellLeft(1), CellTop(1), CellSize, CellSize)).toImage().convertToFormat(QImage::Format_RGB32); }

private slots:
    void initTestCase()
    {
        oldCurrent = QDir::currentPath();
        QDir::setCurrent(dir.path());
    }
    void cleanupTestCase() { QDir::setCurrent(oldCurrent); }
    void init()
    {
        window = std::make_unique<QWidget>();
        window->setAutoFillBackground(true);
        window->setPalette(QPalette(QColor(0, 255, 0)));
        window->resize(200, 200);
        Cells[1][1] = new TImage(window.get());
        Cells[1][1]->setGeometry(CellLeft(1), CellTop(1), CellSize, CellSize);
        window->show();
    }
    void cleanup()
    {
        window.reset();
        ResetGameState();
    }

    void startsEmpty()
    {
        QCOMPARE((QList<int>{PlayerX, PlayerY, Energy, BoardWidth, BoardHeight, LoadCount}), (QList<int>{0, 0, 0, 0, 0, 0}));
        for (int x = 0; x <= BoardCapacity; ++x)
            for (int y = 0; y <= BoardCapacity; ++y)
                QCOMPARE(CellUsed[x][y], 0);
        QVERIFY(!LastDocument);
    }

    void geometry()
    {
        QCOMPARE(QPoint(CellLeft(1), CellTop(1)), QPoint(73, 48));
        QCOMPARE(QPoint(CellLeft(20) + CellSize - 1, CellTop(20) + CellSize - 1), QPoint(731, 706));
    }

    void energyCaption_data()
    {
        QTest::addColumn<int>("energy");
        QTest::addColumn<QString>("caption");
        QTest::newRow("7") << 7 << QStringLiteral("Tvoje energie: 7");
        QTest::newRow("0") << 0 << QStringLiteral("Tvoje energie: 0");
        QTest::newRow("-3") << -3 << QStringLiteral("Tvoje energie: -3");
        QTest::newRow("lowest") << int(-2147483648LL) << QStringLiteral("Tvoje energie: -2147483648");
    }
    void energyCaption()
    {
        QFETCH(int, energy);
        QFETCH(QString, caption);
        QCOMPARE(EnergyCaption(energy), caption);
    }

    void readsTheFileEveryTime()
    {
        WriteFile(GroundFile(), Png({32, 32}, Qt::red));
        SetCellPicture(1, 1, GroundPicture);
        QCOMPARE(Shown().pixelColor(5, 5), QColor(Qt::red));
        WriteFile(GroundFile(), Png({32, 32}, Qt::blue));
        SetCellPicture(1, 1, GroundPicture);
        QCOMPARE(Shown().pixelColor(5, 5), QColor(Qt::blue));
    }

    void backslashesSeparateFolders()
    {
        WriteFile(QStringLiteral("_Zadani_Kolo/vzorova-data/pellet32.png"), Png({32, 32}, Qt::yellow));
        SetCellPicture(1, 1, PlayerPicture);
        QCOMPARE(Shown().pixelColor(20, 20), QColor(Qt::yellow));
    }

    void shownUnscaledAtTopLeft()
    {
        WriteFile(GoalFile(), Png({16, 16}, Qt::black));
        SetCellPicture(1, 1, GoalPicture);
        QCOMPARE(Shown().pixelColor(15, 15), QColor(Qt::black));
        QCOMPARE(Shown().pixelColor(16, 16), QColor(0, 255, 0));
        WriteFile(GoalFile(), Png({40, 40}, Qt::white));
        SetCellPicture(1, 1, GoalPicture);
        QCOMPARE(Shown().pixelColor(31, 31), QColor(Qt::white));
        QCOMPARE(window->grab(QRect(CellLeft(1) + 32, CellTop(1), 1, 1)).toImage().pixelColor(0, 0), QColor(0, 255, 0));
    }

    void failureKeepsThePicture_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // empty: no file
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << QByteArray() << QStringLiteral("Unable to open file \"%1\"").arg(PlayerFile());
        QTest::newRow("not a PNG") << QByteArray("this is text") << QString();
        QTest::newRow("truncated PNG") << Png({32, 32}, Qt::red).left(40) << QString();
    }
    void failureKeepsThePicture()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        WriteFile(GroundFile(), Png({32, 32}, Qt::red));
        SetCellPicture(1, 1, GroundPicture);
        QFile::remove(PlayerFile());
        if (!bytes.isEmpty())
            WriteFile(PlayerFile(), bytes);
        try {
            SetCellPicture(1, 1, PlayerPicture);
            QFAIL("no error");
        } catch (const EPictureError &error) {
            const QString said = QString::fromUtf8(error.what());
            if (message.isEmpty())
                QVERIFY2(!said.isEmpty() && !said.startsWith(QStringLiteral("Unable to open file")), qPrintable(said));
            else
                QCOMPARE(said, message);
        }
        QCOMPARE(Shown().pixelColor(5, 5), QColor(Qt::red));
    }
};

QTEST_MAIN(TestGame)
#include "tst_game.moc"
