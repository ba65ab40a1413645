// Whatever file the player picks, the game reports it clearly and goes on
// with the state it had; the checker refuses the same files.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "TestSupport.h"
#include "game/GameState.h"
#include "platform/Image.h"

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
const QByteArray Good = TGame::LevelJson(4, 3, 2, 2, 4, 3, 9);

// A read that blocks holds the GUI thread for good, so a test could never
// end; this ends the whole run instead, saying what hung.
class TWatchdog {
public:
    explicit TWatchdog(const QString &what)
        : thread_([this, what = what.toStdString()] {
              std::unique_lock lock(mutex_);
              if (!wake_.wait_for(lock, std::chrono::seconds(20), [this] { return done_; })) {
                  std::fprintf(stderr, "FAIL!  : %s hung for 20 s\n", what.c_str());
                  std::fflush(stderr);
                  std::_Exit(1);
              }
          })
    {
    }
    ~TWatchdog()
    {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::thread thread_; // last, so that it starts once the rest is there
};

// Files that are no level, made in a folder by name: a folder, a line too
// long, a FIFO with no writer and one whose writer sent "{" and stalls, a
// file without read permission. An absolute name is a device, used as it is.
class TUnreadable {
public:
    ~TUnreadable()
    {
#ifdef Q_OS_UNIX
        for (const int fd : writers_)
            close(fd);
#endif
    }
    QString Make(const QString &folder, const QString &name)
    {
        if (QFileInfo(name).isAbsolute())
            return name;
        const QString path = QDir(folder).filePath(name);
        if (name == QStringLiteral("levels"))
            QDir().mkpath(path);
        if (name == QStringLiteral("long.json"))
            WriteFile(path, "{\"SIRKA\": \"" + QByteArray(100 << 20, '7') + "\"}");
        if (name == QStringLiteral("locked.json")) {
            WriteFile(path, Good);
            QFile::setPermissions(path, QFileDevice::WriteOwner);
        }
#ifdef Q_OS_UNIX
        const QByteArray local = QFile::encodeName(path);
        if (name == QStringLiteral("fifo.json") || name == QStringLiteral("stalled.json")) {
            if (mkfifo(local.constData(), 0600) != 0)
                qFatal("mkfifo %s failed", local.constData());
        }
        if (name == QStringLiteral("stalled.json")) {
            // Linux opens a FIFO for reading and writing at once, so the
            // writer needs no reader to wait for.
            const int fd = open(local.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0 || write(fd, "{", 1) != 1)
                qFatal("cannot write to %s", local.constData());
            writers_ << fd;
        }
#endif
        return path;
    }

private:
    QList<int> writers_;
};

void CannotBeReadRows()
{
    QTest::addColumn<QString>("name"); // see TUnreadable
    QTest::addColumn<QString>("message");
    QTest::newRow("directory") << QStringLiteral("levels") << QStringLiteral("Access denied.");
    QTest::newRow("one line of 100 MB") << QStringLiteral("long.json") << QStringLiteral("Disk read error: the first 28 lines are longer than 2 MiB.");
#ifdef Q_OS_UNIX
    QTest::newRow("a device that never ends") << QStringLiteral("/dev/zero") << QStringLiteral("Not a regular file.");
    QTest::newRow("a FIFO with no writer") << QStringLiteral("fifo.json") << QStringLiteral("Not a regular file.");
    QTest::newRow("a FIFO whose writer stalls") << QStringLiteral("stalled.json") << QStringLiteral("Not a regular file.");
#endif
#ifdef Q_OS_LINUX
    QTest::newRow("a terminal device") << QStringLiteral("/dev/ptmx") << QStringLiteral("Not a regular file.");
#endif
    QTest::newRow("no read permission") << QStringLiteral("locked.json") << QStringLiteral("Access denied.");
}

#ifdef Q_OS_LINUX
// Root reads files without read permission, so as root the permission row
// runs as the user nobody, from a copy of the program in a folder that user
// can reach, whatever the build folder's permissions.
QString ReachableCopy(const QTemporaryDir &dir, const QString &program)
{
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                          QFileDevice::ExeGroup | QFileDevice::ExeOther);
    const QString copy = dir.filePath(QFileInfo(program).fileName());
    QFile::copy(program, copy);
    return copy;
}

void RunAsNobody(QProcess &process, const QString &program, const QStringList &arguments)
{
    process.start(QStringLiteral("setpriv"), QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", program} + arguments);
    process.waitForFinished(60000);
}

// The checker's peak resident memory in KiB reading a file, with its exit
// code.
std::pair<long, int> CheckerPeak(const QString &file)
{
    QProcess measure;
    measure.start(QStringLiteral(PEAK_MEMORY), {QStringLiteral(GRUBBO_CHECK), file});
    if (!measure.waitForFinished(60000) || measure.exitCode() != 0)
        return {0, -1};
    const QList<QByteArray> figures = measure.readAllStandardOutput().trimmed().split(' ');
    return {figures.value(0).toLong(), figures.value(1).toInt()};
}
#endif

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
        // A test's own writer on a FIFO is not the reader's.
        open += (flags & O_DIRECTORY) == 0 && (flags & O_ACCMODE) == O_RDONLY;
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
    void filesThatCannotBeRead_data() { CannotBeReadRows(); }
    void filesThatCannotBeRead()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
#ifdef Q_OS_LINUX
        if (name == QStringLiteral("locked.json") && geteuid() == 0) {
            QTemporaryDir reachable;
            const QString test = QStringLiteral("%1:%2").arg(QTest::currentTestFunction(), QTest::currentDataTag());
            QProcess child;
            child.setProcessChannelMode(QProcess::MergedChannels);
            RunAsNobody(child, ReachableCopy(reachable, QCoreApplication::applicationFilePath()), {test});
            const QByteArray output = child.readAll();
            QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
            QVERIFY2(output.contains("PASS   : TestRobust::" + test.toUtf8().replace(':', '(') + ")"), output.constData());
            return;
        }
#endif
        TGame game;
        TUnreadable files;
        const QString path = files.Make(game.dir.path(), name);
        if (name == QStringLiteral("locked.json") && QFile(path).open(QIODevice::ReadOnly))
            QSKIP("this user reads files without read permission");
        game.Load(game.Level("good.json", Good));
        game.Type(QStringLiteral("d"));
        const QList<QVariant> before = game.State();
        TBoxAnswers boxes({"OK"});
        {
            TWatchdog watchdog(QStringLiteral("loading ") + name);
            game.Load(path);
        }
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen[0].text, message + Report);
        QCOMPARE(game.State(), before);
#ifdef Q_OS_LINUX
        QCOMPARE(OpenOn(path), 0);
#endif
    }

    // The checker's messages are its own; what counts here is that it ends
    // at once with exit code 2 and no values.
    void checkerRefusesFilesThatCannotBeRead_data() { CannotBeReadRows(); }
    void checkerRefusesFilesThatCannotBeRead()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        TUnreadable files;
        const QString path = files.Make(dir.path(), name);
        QString checker = QStringLiteral(GRUBBO_CHECK);
        QProcess check;
#ifdef Q_OS_LINUX
        if (name == QStringLiteral("locked.json") && geteuid() == 0) {
            RunAsNobody(check, ReachableCopy(dir, checker), {path});
        } else
#endif
        {
            if (name == QStringLiteral("locked.json") && QFile(path).open(QIODevice::ReadOnly))
                QSKIP("this user reads files without read permission");
            check.start(checker, {path});
            QVERIFY2(check.waitForFinished(20000), "the checker hung");
        }
        QCOMPARE(check.exitStatus(), QProcess::NormalExit);
        QCOMPARE(check.exitCode(), 2);
        QCOMPARE(check.readAllStandardOutput(), QByteArray());
        QVERIFY(!check.readAllStandardError().isEmpty());
    }

#ifdef Q_OS_LINUX
    // Whatever the file holds, reading it costs a bounded amount of memory
    // above what a small level takes.
    void readingMemoryIsBounded_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("exitCode");
        const qsizetype bound = 2 << 20;
        QTest::newRow("the most brackets the bound admits") << QByteArray(bound, '[') << 1;
        QTest::newRow("one byte over the bound") << QByteArray(bound + 1, '[') << 2;
        const QByteArray tail = QByteArray(Good).replace("{\"SIRKA\"", ", \"SIRKA\"");
        const qsizetype depth = (bound - tail.size() - 10) / 2;
        QTest::newRow("a level nested as deep as the bound admits")
            << "{\"DEEP\": " + QByteArray(depth, '[') + QByteArray(depth, ']') + tail << 0;
        QTest::newRow("the most strings the bound admits") << "[" + QByteArray("\"\",").repeated(bound / 3 - 1) << 1;
        QTest::newRow("the most members the bound admits") << "{" + QByteArray("a:1,").repeated(bound / 4 - 1) << 1;
    }
    void readingMemoryIsBounded()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, exitCode);
        QTemporaryDir dir;
        const QString small = dir.filePath(QStringLiteral("small.json"));
        WriteFile(small, Good);
        const QString large = dir.filePath(QStringLiteral("large.json"));
        WriteFile(large, file);
        const auto [smallPeak, smallExit] = CheckerPeak(small);
        QCOMPARE(smallExit, 0);
        const auto [peak, exit] = CheckerPeak(large);
        QCOMPARE(exit, exitCode);
        const long above = peak - smallPeak;
        qInfo("peak %ld KiB, %ld KiB above a small level's", peak, above);
        QVERIFY2(above < 64 * 1024, qPrintable(QString::number(above)));
    }
#endif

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
