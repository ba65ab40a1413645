// The game state: its start, the energy caption and the picture control.
#include <QDir>
#include <QColorSpace>
#include <QtEndian>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include "TestSupport.h"
#include "game/GameState.h"
#include "platform/Image.h"

namespace {
// A PNG of one opaque colour, encoded by the overload that takes an image.
QByteArray Png(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return Png(image);
}

// The check sum of a PNG chunk.
quint32 Crc32(const QByteArray &bytes)
{
    // The usual CRC-32, lowest bit first: it starts from all ones, shifts right with the reversed
    // polynomial and is inverted at the end. A PNG chunk's sum covers its type and data but not
    // its length.
    quint32 c = 0xffffffff;
    for (const char byte : bytes) {
        // Without the cast a signed char of 0x80 or more would be widened with ones and spoil the
        // upper 24 bits.
        c ^= uchar(byte);
        for (int k = 0; k < 8; ++k)
            c = c & 1 ? 0xedb88320 ^ (c >> 1) : c >> 1;
    }
    return ~c;
}
} // namespace

// Each test gets a fresh green window with one picture control in cell (1, 1), so SetCellPicture
// can be tried without loading a level. Where green is seen, the picture does not cover the
// window.
class TestGame : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // The picture paths are relative, so the tests work inside the temporary folder. The old
    // folder is restored before that one is removed.
    QString oldCurrent;
    std::unique_ptr<QWidget> window;

    // Takes the cell out of the window, not out of the control, so transparent and uncovered
    // pixels come with the green behind them. The fixed format lets whole images be compared.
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
        // The window is the control's parent and deletes it.
        Cells[1][1] = new TImage(window.get());
        Cells[1][1]->setGeometry(CellLeft(1), CellTop(1), CellSize, CellSize);
        window->show();
    }
    void cleanup()
    {
        // The control goes with its window; the shared game state is reset after that, so the next
        // test starts from an empty one.
        window.reset();
        ResetGameState();
    }

    // The loops begin at 0 and include BoardCapacity, so the unused row and column 0 are checked
    // too, as cells count from 1.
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
        // Cells are 32 pixels wide and 33 apart: 73 + 19 × 33 + 31 = 731 across, and 48 + 19 × 33
        // + 31 = 706 down.
        QCOMPARE(QPoint(CellLeft(20) + CellSize - 1, CellTop(20) + CellSize - 1), QPoint(731, 706));
    }

    void energyCaption_data()
    {
        QTest::addColumn<int>("energy");
        QTest::addColumn<QString>("caption");
        QTest::newRow("7") << 7 << QStringLiteral("Tvoje energie: 7");
        QTest::newRow("0") << 0 << QStringLiteral("Tvoje energie: 0");
        QTest::newRow("-3") << -3 << QStringLiteral("Tvoje energie: -3");
        // 2147483648 does not fit an int before the minus is applied, so the number is written as
        // long long and cast.
        QTest::newRow("lowest") << int(-2147483648LL) << QStringLiteral("Tvoje energie: -2147483648");
    }
    void energyCaption()
    {
        QFETCH(int, energy);
        QFETCH(QString, caption);
        QCOMPARE(EnergyCaption(energy), caption);
    }

    // The second file has the same name and size as the first, so a picture kept by name would
    // still show red.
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

    // A 16-pixel picture ends at pixel 15 and leaves green from 16 on, which rules out stretching
    // and centring. One of 40 pixels is cut at 32, and the gap to its right stays green.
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
        QCOMPARE(Cells[1][1]->Picture().size(), QSize(32, 32)); // what it shows, no more
    }

    // Every kind of PNG shows the pixels Qt's own reader gives it.
    void showsWhatQtReads_data()
    {
        QTest::addColumn<QImage>("picture");
        QTest::addColumn<int>("gamma"); // of the file, times 100000; 0: none
        // Narrower and taller than a cell, so a strip of background stays at the right and the
        // lower 4 rows are cut. The largest alpha is (19 + 35) × 4 = 216, so every channel stays
        // within 255.
        QImage rgba(20, 36, QImage::Format_ARGB32);
        for (int y = 0; y < rgba.height(); ++y)
            for (int x = 0; x < rgba.width(); ++x)
                rgba.setPixelColor(x, y, QColor(x * 12, y * 7, 200, (x + y) * 4));
        QImage linear = rgba;
        // This only labels the pixels as linear and does not convert them; the profile is then
        // written into the PNG.
        linear.setColorSpace(QColorSpace::SRgbLinear);
        QTest::newRow("RGBA, partly transparent") << rgba << 0;
        QTest::newRow("16 bits a channel") << rgba.convertToFormat(QImage::Format_RGBA64) << 0;
        QTest::newRow("a gamma of its own") << rgba << 100000;
        QTest::newRow("a colour profile of its own") << linear << 0;
        QTest::newRow("palette") << rgba.convertToFormat(QImage::Format_Indexed8) << 0;
        QTest::newRow("grey") << rgba.convertToFormat(QImage::Format_Grayscale8) << 0;
    }
    void showsWhatQtReads()
    {
        QFETCH(QImage, picture);
        QFETCH(int, gamma);
        QByteArray bytes = Png(picture);
        if (gamma) {
            QByteArray chunk("gAMA");
            chunk.append(QByteArray(4, '\0'));
            qToBigEndian<quint32>(gamma, chunk.data() + 4);
            // The chunk is framed as 4 bytes of length, 4 of type, 4 of data and 4 of check sum,
            // so the sum belongs at offset 12. All numbers are big-endian, and the length counts
            // the data alone.
            QByteArray framed(4, '\0');
            qToBigEndian<quint32>(4, framed.data());
            framed += chunk + QByteArray(4, '\0');
            qToBigEndian<quint32>(Crc32(chunk), framed.data() + 12);
            // The signature takes 8 bytes and the header chunk 4 + 4 + 13 + 4 = 25, which makes
            // 33. A gamma chunk has to come before the palette and the pixels.
            bytes.insert(33, framed); // right after the header chunk
        }
        WriteFile(GroundFile(), bytes);
        SetCellPicture(1, 1, GroundPicture);
        QImage expected(CellSize, CellSize, QImage::Format_RGB32);
        expected.fill(QColor(0, 255, 0));
        // Qt reads the same bytes and draws them over the same green. The painter is a temporary,
        // so it has finished with the image when the statement ends.
        QPainter(&expected).drawImage(0, 0, QImage::fromData(bytes, "png"));
        QCOMPARE(Shown(), expected);
    }

    void failureKeepsThePicture_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // empty: no file
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << QByteArray() << QStringLiteral("Unable to open file \"%1\"").arg(PlayerFile());
        // An empty message means that just its fixed beginning is checked, as the rest depends on
        // the reader.
        QTest::newRow("not a PNG") << QByteArray("this is text") << QString();
        // 40 bytes hold the signature, the whole header and 7 bytes more: the size can be read,
        // the pixels cannot.
        QTest::newRow("truncated PNG") << Png({32, 32}, Qt::red).left(40) << QString();
        QTest::newRow("a file over the bound") << QByteArray(PictureFileLimit + 1, 'x')
                                               << QStringLiteral("Unable to read image data from \"%1\": the file is larger than 4 MiB").arg(PlayerFile());
        QTest::newRow("more pixels than the bound") << Png({2000, 1000}, Qt::red)
                                                    << QStringLiteral("Unable to read image data from \"%1\": 2000 × 1000 pixels are more than a picture may hold").arg(PlayerFile());
    }
    void failureKeepsThePicture()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        WriteFile(GroundFile(), Png({32, 32}, Qt::red));
        SetCellPicture(1, 1, GroundPicture);
        // An earlier row may have left this file, and the row without bytes needs it gone.
        QFile::remove(PlayerFile());
        if (!bytes.isEmpty())
            WriteFile(PlayerFile(), bytes);
        try {
            SetCellPicture(1, 1, PlayerPicture);
            QFAIL("no error");
        } catch (const EPictureError &error) {
            const QString said = QString::fromUtf8(error.what());
            if (message.isEmpty())
                QVERIFY2(said.startsWith(QStringLiteral("Unable to read image data from \"%1\"").arg(PlayerFile())), qPrintable(said));
            else
                QCOMPARE(said, message);
        }
        // The red picture set before the failure must still be there, not an empty cell or half a
        // picture.
        QCOMPARE(Shown().pixelColor(5, 5), QColor(Qt::red));
    }
};

// Real widgets are shown and grabbed, so the tests need the full GUI application.
QTEST_MAIN(TestGame)
#include "tst_game.moc"
