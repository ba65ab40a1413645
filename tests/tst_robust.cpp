// Whatever file the player picks, the game reports it clearly and goes on
// with the state it had.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include "TestSupport.h"
#include "game/GameState.h"
#include "platform/Image.h"

#ifdef Q_OS_LINUX
#include <fcntl.h>
#endif
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
const QByteArray Good = TGame::LevelJson(4, 3, 2, 2, 4, 3, 9);

#ifdef Q_OS_LINUX
// Descriptors of this process still open on the file. Counting all of them
// would also count what Qt opens and closes on its own meanwhile; the file
// dialog's thread lists folders, so a folder opened as one is not ours.
int OpenOn(const QString &path)
{
    const QString target = QFileInfo(path).canonicalFilePath();
    const QDir fds(QStringLiteral("/proc/self/fd"));
    int open = 0;
    for (const QString &fd : fds.entryList(QDir::NoDotAndDotDot | QDir::AllEntries)) {
        if (QFileInfo(fds.filePath(fd)).symLinkTarget() != target)
            continue;
        QFile info(QStringLiteral("/proc/self/fdinfo/") + fd);
        if (!info.open(QIODevice::ReadOnly))
            continue; // closed meanwhile
        const QByteArray text = info.readAll();
        const qsizetype at = text.indexOf("flags:");
        const int flags = text.mid(at + 6, text.indexOf('\n', at) - at - 6).trimmed().toInt(nullptr, 8);
        open += (flags & O_DIRECTORY) == 0;
    }
    return open;
}

long ResidentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong() >> 10;
    return 0;
}
#endif
} // namespace

class TestRobust : public QObject {
    Q_OBJECT

private slots:
    void filesThatCannotBeRead_data()
    {
        QTest::addColumn<QString>("name"); // in the working folder, or a device
        QTest::addColumn<QString>("message");
        QTest::newRow("directory") << QStringLiteral("levels") << QStringLiteral("Access denied.");
        QTest::newRow("one line of 100 MB") << QStringLiteral("long.json") << QStringLiteral("Disk read error: the first 28 lines are longer than 16 MiB.");
#ifdef Q_OS_UNIX
        QTest::newRow("a device that never ends") << QStringLiteral("/dev/zero") << QStringLiteral("Not a regular file.");
#endif
        QTest::newRow("no read permission") << QStringLiteral("locked.json") << QStringLiteral("Access denied.");
    }
    void filesThatCannotBeRead()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        TGame game;
        QDir().mkpath(game.Path(QStringLiteral("levels")));
        if (name == QStringLiteral("long.json"))
            game.Level(name, "{\"SIRKA\": \"" + QByteArray(100 << 20, '7') + "\"}");
        if (name == QStringLiteral("locked.json")) {
            game.Level(name, Good);
            QFile::setPermissions(game.Path(name), QFileDevice::WriteOwner);
            if (QFile(game.Path(name)).open(QIODevice::ReadOnly))
                QSKIP("this user reads files without read permission (root)");
        }
        game.Load(game.Level("good.json", Good));
        game.Type(QStringLiteral("d"));
        const QList<QVariant> before = game.State();
        TBoxAnswers boxes({"OK"});
        const QString path = QFileInfo(name).isAbsolute() ? name : game.Path(name);
        game.Load(path);
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen[0].text, message + Report);
        QCOMPARE(game.State(), before);
#ifdef Q_OS_LINUX
        QCOMPARE(OpenOn(path), 0);
#endif
    }

    void contentsThatAreNotALevel_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("loads");
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("NUL bytes") << QByteArray(4096, '\0') << false;
        QTest::newRow("invalid UTF-8 outside strings") << QByteArray("\xFF\xFE{\x80}") << false;
        QTest::newRow("invalid UTF-8 in an extra member") << QByteArray(Good).replace("{\"SIRKA\"", "{\"NAME\": \"\xFF\xC0\x80\", \"SIRKA\"") << true;
        QTest::newRow("a million brackets, unclosed") << QByteArray(1000000, '[') << false;
        QTest::newRow("a million brackets in an extra member") << QByteArray(Good).replace("{\"SIRKA\"", "{\"DEEP\": " + QByteArray(1000000, '[') + QByteArray(1000000, ']') + ", \"SIRKA\"") << true;
        QTest::newRow("binary noise") << QByteArray::fromHex("89504e470d0a1a0a0000000d49484452") << false;
    }
    void contentsThatAreNotALevel()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, loads);
        TGame game;
        TBoxAnswers boxes({"OK"});
        game.Load(game.Level("level.json", file));
        QCOMPARE(boxes.seen.size(), loads ? 0 : 1);
        if (!loads)
            QCOMPARE(boxes.seen[0].text, QStringLiteral("Error finding path!"));
        QCOMPARE(game.CellControls(), loads ? 12 : 0);
        QCOMPARE(LoadCount, 1);
        // and the game goes on
        game.Load(game.Level("good.json", Good));
        QCOMPARE(game.CellControls(), 12);
        QCOMPARE(QPoint(PlayerX, PlayerY), QPoint(2, 2));
    }

    void theLevelFileIsNeverChanged()
    {
        TGame game;
        const QString path = game.Level("level.json", Good);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        const QDateTime modified = QFileInfo(path).lastModified();
        for (int i = 0; i < 3; ++i) {
            game.Load(path);
            game.Type(QStringLiteral("dsa"));
        }
        QCOMPARE(LoadCount, 3);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), Good);
        QCOMPARE(QFileInfo(path).lastModified(), modified);
    }

    void startedWithoutPictures_data()
    {
        QTest::addColumn<QByteArray>("ground"); // empty: no file
        QTest::addColumn<QString>("special");   // a FIFO, or what a link points to
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << QByteArray() << QString() << QStringLiteral("Unable to open file \"plocha.png\".");
        QTest::newRow("not a PNG") << QByteArray("GIF89a not really") << QString() << QString();
#ifdef Q_OS_UNIX
        const QString notRegular = QStringLiteral("Unable to open file \"plocha.png\": Not a regular file.");
        QTest::newRow("a FIFO no one writes to") << QByteArray() << QStringLiteral("fifo") << notRegular;
        QTest::newRow("a link to /dev/zero") << QByteArray() << QStringLiteral("/dev/zero") << notRegular;
#endif
    }
    void startedWithoutPictures()
    {
        QFETCH(QByteArray, ground);
        QFETCH(QString, special);
        QFETCH(QString, message);
        TGame game(false);
        if (!ground.isEmpty())
            WriteFile(game.Path(GroundFile()), ground);
#ifdef Q_OS_UNIX
        if (special == QStringLiteral("fifo"))
            QCOMPARE(mkfifo(QFile::encodeName(game.Path(GroundFile())).constData(), 0600), 0);
        else if (!special.isEmpty())
            QVERIFY(QFile::link(special, game.Path(GroundFile())));
        // A read that blocks ends the test rather than hanging it.
        alarm(20);
#endif
        TBoxAnswers boxes({"OK"});
        const QString level = game.Level("level.json", Good);
        game.Load(level);
#ifdef Q_OS_UNIX
        alarm(0);
#endif
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen[0].icon, QMessageBox::Critical);
        if (!message.isEmpty())
            QCOMPARE(boxes.seen[0].text, message + Report);
        else
            QVERIFY(!boxes.seen[0].text.startsWith(QStringLiteral("Unable to open file")));
        QCOMPARE(game.CellControls(), 1);
        QCOMPARE(LoadCount, 0);

        TGame withPictures; // the pictures are back, in a new working folder
        withPictures.Load(withPictures.Level("level.json", Good));
        QCOMPARE(withPictures.CellControls(), 12);
        QVERIFY(withPictures.CellShows(2, 2, PlayerImage()));
        QCOMPARE(LoadCount, 1);
    }

    void aLargeGroundPicture()
    {
        // Each cell shows the picture's top-left corner, and keeps no more.
        QImage large(1000, 1000, QImage::Format_RGB32);
        large.fill(Qt::blue);
        for (int i = 0; i < 40; ++i)
            large.setPixelColor(i, i, Qt::red);
        TGame game;
        WriteFile(game.Path(GroundFile()), Png(large));
        TBoxAnswers boxes({"OK"});
        game.Load(game.Level("level.json", TGame::LevelJson(20, 20, 0, 0, 0, 0, 9)));
        QCOMPARE(boxes.seen.size(), 0);
        QCOMPARE(game.CellControls(), 400);
        const QImage corner = large.copy(0, 0, 32, 32);
        QVERIFY(game.CellShows(1, 1, corner));
        QVERIFY(game.CellShows(20, 20, corner));
        for (const TImage *cell : game.form->findChildren<TImage *>())
            QCOMPARE(cell->Picture().size(), QSize(32, 32));
#if defined(Q_OS_LINUX) && !defined(__SANITIZE_ADDRESS__)
        // AddressSanitizer holds freed blocks back, so only a plain build
        // shows what the game keeps.
        QVERIFY2(ResidentMiB() < 100, qPrintable(QString::number(ResidentMiB())));
#endif
    }

    void manyLoadsKeepOneBoard()
    {
        TGame game;
        const QString level = game.Level("level.json", TGame::LevelJson(20, 20, 1, 1, 20, 20, 9));
        for (int i = 0; i < 60; ++i)
            game.Load(level);
        QCOMPARE(LoadCount, 60);
        QCOMPARE(game.CellControls(), 400);
    }
};

QTEST_MAIN(TestRobust)
#include "tst_robust.moc"
