// The window on real screens: its frame kept on the screen, and the whole
// window stretched with the desktop's scale. Each case starts this program
// again on a screen of its own, as the screen is fixed when Qt starts.
#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <cstdio>

#include "TestSupport.h"
#include "game/GameState.h"
#include "platform/Application.h"

namespace {
const char *Child = "GRUBBO_TEST_SCREEN_CHILD";
const QColor Lime(0, 255, 0);

// The window as a child on the given screen saw it: its frame and, with a
// 3 × 2 board loaded, a shot of it in the screen's pixels.
struct TChildWindow {
    QRect frame;
    QImage shot;
};

TChildWindow RunChild(QSize screen, int dpi, const QString &scale)
{
    QTemporaryDir dir;
    WriteFile(dir.filePath(QStringLiteral("screen.json")),
              QStringLiteral(R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": %1, "height": %2, "logicalDpi": %3}]})")
                  .arg(screen.width()).arg(screen.height()).arg(dpi).toUtf8());
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(Child, dir.filePath(QStringLiteral("shot.png")));
    // A relative path, as a drive letter's colon would end the option.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=screen.json"));
    env.remove(QStringLiteral("QT_SCALE_FACTOR"));
    if (!scale.isEmpty())
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), scale);
    child.setProcessEnvironment(env);
    child.setWorkingDirectory(dir.path());
    child.start(QCoreApplication::applicationFilePath(), {});
    if (!child.waitForFinished(60000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        qWarning("child failed: %s", child.readAllStandardError().constData());
    TChildWindow seen;
    const QList<QByteArray> frame = child.readAllStandardOutput().trimmed().split(' ');
    if (frame.size() == 4)
        seen.frame = QRect(frame[0].toInt(), frame[1].toInt(), frame[2].toInt(), frame[3].toInt());
    seen.shot = QImage(dir.filePath(QStringLiteral("shot.png"))).convertToFormat(QImage::Format_RGB32);
    return seen;
}

// How far a cell's pixels are, on average over the pixels and their three
// channels, from the picture with its pixels repeated `scale` times.
double Difference(const QImage &cell, const QImage &picture, int scale)
{
    qint64 sum = 0;
    for (int y = 0; y < cell.height(); ++y) {
        for (int x = 0; x < cell.width(); ++x) {
            const QRgb a = cell.pixel(x, y);
            const QRgb b = picture.pixel(x / scale, y / scale);
            sum += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
        }
    }
    return double(sum) / (3.0 * cell.width() * cell.height());
}

int ChildMain(int argc, char *argv[])
{
    PrepareApplication();
    QApplication application(argc, argv);
    const QString shot = qEnvironmentVariable(Child);
    TGame game;
    game.Load(game.Level(QStringLiteral("board.json"), TGame::LevelJson(3, 2, 1, 2, 3, 1, 5)));
    const QRect frame = game.form->frameGeometry();
    std::printf("%d %d %d %d\n", frame.x(), frame.y(), frame.width(), frame.height());
    return game.form->grab().toImage().save(shot) ? 0 : 1;
}
} // namespace

class TestScreen : public QObject {
    Q_OBJECT

private slots:
    void frameStaysOnTheScreen_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QPoint>("frame");
        // Under offscreen the frame is 2 pixels wide: 804 × 754 in all.
        QTest::newRow("1920 x 1080: as designed") << QSize(1920, 1080) << QPoint(255, 110);
        QTest::newRow("1366 x 768: up") << QSize(1366, 768) << QPoint(255, 14);
        QTest::newRow("1280 x 800: up") << QSize(1280, 800) << QPoint(255, 46);
        QTest::newRow("1059 x 864: just fits") << QSize(1059, 864) << QPoint(255, 110);
        QTest::newRow("1024 x 864: left") << QSize(1024, 864) << QPoint(220, 110);
        QTest::newRow("640 x 480: at the corner") << QSize(640, 480) << QPoint(0, 0);
    }
    void frameStaysOnTheScreen()
    {
        QFETCH(QSize, screen);
        QFETCH(QPoint, frame);
        const TChildWindow seen = RunChild(screen, 96, {});
        QCOMPARE(seen.frame, QRect(frame, QSize(804, 754)));
        QCOMPARE(seen.shot.size(), QSize(800, 750));
    }

    void windowStretchesWithTheScale_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QString>("scaleFactor");
        QTest::addColumn<int>("scale");
        QTest::newRow("scale 1") << 96 << QString() << 1;
        QTest::newRow("QT_SCALE_FACTOR=2") << 96 << QStringLiteral("2") << 2;
#ifdef Q_OS_WIN
        // The system stretches a program that is not DPI-aware; Qt must not
        // stretch it again.
        QTest::newRow("192 dpi desktop: the system's to stretch") << 192 << QString() << 1;
#else
        QTest::newRow("192 dpi desktop") << 192 << QString() << 2;
#endif
    }
    void windowStretchesWithTheScale()
    {
        QFETCH(int, dpi);
        QFETCH(QString, scaleFactor);
        QFETCH(int, scale);
        const TChildWindow seen = RunChild(QSize(3840, 2160), dpi, scaleFactor);
        const QImage &shot = seen.shot;
        QCOMPARE(shot.size(), QSize(800, 750) * scale);
        QCOMPARE(seen.frame.topLeft(), QPoint(255, 110));

        for (int y = 1; y <= 2; ++y) {
            for (int x = 1; x <= 3; ++x) {
                const QImage picture = x == 1 && y == 2 ? PlayerImage() : x == 3 && y == 1 ? GoalImage() : GroundImage();
                const QRect cell(CellLeft(x) * scale, CellTop(y) * scale, CellSize * scale, CellSize * scale);
                // Stretched smoothly, a picture stays far closer to itself
                // than to the others.
                const QImage seen = shot.copy(cell);
                const double difference = Difference(seen, picture, scale);
                QVERIFY2(difference < 12, qPrintable(QStringLiteral("cell %1, %2: %3").arg(x).arg(y).arg(difference)));
                for (const QImage &other : {GroundImage(), PlayerImage(), GoalImage()}) {
                    if (other != picture)
                        QVERIFY(Difference(seen, other, scale) > 2 * difference);
                }
                for (const QPoint corner : {cell.topLeft(), cell.topRight(), cell.bottomLeft(), cell.bottomRight()})
                    QVERIFY(shot.pixelColor(corner) != Lime);
                // The gaps between the cells and around the board.
                QCOMPARE(shot.pixelColor(cell.right() + 1, cell.center().y()), Lime);
                QCOMPARE(shot.pixelColor(cell.center().x(), cell.bottom() + 1), Lime);
                QCOMPARE(shot.pixelColor(cell.left() - 1, cell.center().y()), Lime);
            }
        }
        // The button, 536, 2, 168 × 40 in the form's pixels.
        QVERIFY(shot.pixelColor(620 * scale, 22 * scale) != Lime);
        QCOMPARE(shot.pixelColor(534 * scale, 22 * scale), Lime);
        QCOMPARE(shot.pixelColor(706 * scale, 22 * scale), Lime);
        QCOMPARE(shot.pixelColor(620 * scale, 44 * scale), Lime);
    }
};

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet(Child))
        return ChildMain(argc, argv);
    QApplication application(argc, argv);
    TestScreen test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_screen.moc"
