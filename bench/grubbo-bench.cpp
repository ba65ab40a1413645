// grubbo-bench: what a load, a step and the start-up cost beside the least
// work each must do, how a load grows with the board, and what a thousand
// loads leave in memory. Drives the real window under the offscreen
// platform in the shipped data folder.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <png.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "frm1/TForm1.h"
#include "game/GameState.h"
#include "platform/Image.h"

extern char **environ;

namespace {

QTemporaryDir levels;
QFont captionFont; // the game's label's

// Until what changed is painted: the updates the change asked for, no more.
void PaintPending()
{
    QCoreApplication::processEvents();
}

QString Level(int size)
{
    return levels.filePath(QStringLiteral("level%1.json").arg(size));
}

void PickLevel(int size)
{
    TOpenDialog::SetAnswer([path = Level(size)](QFileDialog &dialog) {
        dialog.selectFile(path);
        return int(QDialog::Accepted);
    });
}

void ShowActive(QWidget &window)
{
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        std::fprintf(stderr, "warning: the window is not active\n");
    PaintPending();
}

// The least a picture change must do: one open, read and close, a decode
// straight into the image, a pixmap made of it.
QPixmap ReadPicture(const QString &file)
{
    char bytes[1 << 16];
    const int fd = open(QFile::encodeName(LocalPath(file)).constData(), O_RDONLY | O_CLOEXEC);
    const ssize_t n = read(fd, bytes, sizeof bytes);
    close(fd);
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png_image_begin_read_from_memory(&png, bytes, std::size_t(std::max<ssize_t>(n, 0)));
    png.format = PNG_FORMAT_BGRA;
    QImage image(int(png.width), int(png.height), QImage::Format_ARGB32);
    png_image_finish_read(&png, nullptr, image.bits(), png_int_32(image.bytesPerLine()), nullptr);
    return QPixmap::fromImage(std::move(image));
}

// The least a cell must be: a widget drawing its pixmap.
class TBareCell : public QWidget {
public:
    using QWidget::QWidget;
    QPixmap picture;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).drawPixmap(0, 0, picture); }
};

// The game's window as the floors see it: its size, colour and controls.
class TBareWindow : public QWidget {
public:
    TBareWindow()
    {
        resize(800, 750);
        setPalette(QPalette(QColor(0, 255, 0)));
        setAutoFillBackground(true);
        button.setGeometry(536, 2, 168, 40);
        button.setFocus();
        caption.setFont(captionFont);
        caption.move(8, 8);
    }
    QPushButton button{QStringLiteral("Načíst zadání"), this};
    QLabel caption{this};
    std::unique_ptr<QWidget> board;
    std::vector<TBareCell *> cells;

    // 20 x 20 cells, 402 pictures, on a parent that is shown once they are
    // all there; the old board goes first.
    void BuildBoard()
    {
        board.reset();
        cells.clear();
        board = std::make_unique<QWidget>(this);
        board->setGeometry(CellLeft(1), CellTop(1), CellLeft(20) - CellLeft(1) + CellSize, CellTop(20) - CellTop(1) + CellSize);
        for (int x = 1; x <= 20; ++x) {
            for (int y = 1; y <= 20; ++y) {
                auto *cell = cells.emplace_back(new TBareCell(board.get()));
                cell->setGeometry(CellLeft(x) - CellLeft(1), CellTop(y) - CellTop(1), CellSize, CellSize);
                cell->picture = ReadPicture(GroundPicture);
                if (x == 1 && y == 1)
                    cell->picture = ReadPicture(PlayerPicture);
                if (x == 20 && y == 20)
                    cell->picture = ReadPicture(GoalPicture);
            }
        }
        board->show();
    }

protected:
    // The step's floor: the key reaches the window from the focused button.
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->text() != QStringLiteral("d") && event->text() != QStringLiteral("a"))
            return;
        const int from = event->text() == QStringLiteral("d") ? 0 : 20, to = 20 - from; // (1, 1) and (2, 1)
        cells[from]->picture = ReadPicture(GroundPicture);
        cells[from]->update();
        cells[to]->picture = ReadPicture(PlayerPicture);
        cells[to]->update();
        caption.setText(EnergyCaption(--energy_));
        caption.adjustSize();
    }

private:
    int energy_ = 1000000;
};

void LoadGame(TForm1 &form)
{
    form.btnParseClick(form.btnParse);
    PaintPending();
}

void LoadBare(TBareWindow &window)
{
    window.BuildBoard();
    PaintPending();
}

// Microseconds a call of `act` takes, over `calls` calls.
template <typename TAct>
double Time(int calls, TAct &&act)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < calls; ++i)
        act(i);
    return double(timer.nsecsElapsed()) / 1000.0 / calls;
}

// Each trial is a window of its own that loads once before it is timed:
// the first board of a new window (the floor's, at least) is painted only
// in a later pass.
double Load(int size)
{
    TForm1 form;
    ShowActive(form);
    PickLevel(size);
    LoadGame(form);
    return Time(30, [&](int) { LoadGame(form); });
}

double LoadFloor()
{
    TBareWindow window;
    ShowActive(window);
    LoadBare(window);
    return Time(30, [&](int) { LoadBare(window); });
}

// Typed at the focused button through the window, as the keyboard does,
// right and left in turn.
void Type(QWidget &window, int i)
{
    QTest::keyClick(window.windowHandle(), i % 2 ? 'a' : 'd');
    PaintPending();
}

double Step()
{
    TForm1 form;
    ShowActive(form);
    PickLevel(20);
    LoadGame(form);
    return Time(400, [&](int i) { Type(form, i); });
}

double StepFloor()
{
    TBareWindow window;
    ShowActive(window);
    LoadBare(window);
    return Time(400, [&](int i) { Type(window, i); });
}

// Paint events the cells of one load receive, to show that a load's time
// includes its painting; the game's and the floor's must agree.
class TPaintCount : public QObject {
public:
    TPaintCount() { qApp->installEventFilter(this); }
    ~TPaintCount() override { qApp->removeEventFilter(this); }
    int game = 0, floor = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            game += qobject_cast<TImage *>(watched) != nullptr;
            floor += dynamic_cast<TBareCell *>(watched) != nullptr;
        }
        return false;
    }
};

void CheckPainted()
{
    TPaintCount count;
    {
        TForm1 form;
        ShowActive(form);
        PickLevel(20);
        LoadGame(form);
        count.game = 0;
        LoadGame(form);
    }
    {
        TBareWindow window;
        ShowActive(window);
        LoadBare(window);
        count.floor = 0;
        LoadBare(window);
    }
    if (count.game != 400 || count.floor != 400)
        std::fprintf(stderr, "warning: a load painted %d cells, its floor %d; 400 each expected\n", count.game, count.floor);
}

long ResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

// Microseconds from starting the program to its first painted window,
// or -1 when it painted nothing.
double StartUntilPainted(const char *program)
{
    std::vector<std::string> variables = {"QT_QPA_PLATFORM=offscreen", "QT_QPA_GENERIC_PLUGINS=grubbo-first-paint",
                                          std::string("QT_PLUGIN_PATH=") + GRUBBO_PLUGINS};
    for (char **v = environ; *v; ++v)
        if (std::strncmp(*v, "QT_", 3) != 0)
            variables.emplace_back(*v);
    std::vector<char *> envp;
    for (std::string &v : variables)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    std::string name = program;
    char *argv[] = {name.data(), nullptr};
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string said;
    char buffer[256];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, std::size_t(n));
    close(out[0]);
    if (spawned != 0)
        return -1;
    waitpid(pid, nullptr, 0);
    const std::size_t at = said.find("first_paint_ns=");
    if (at == std::string::npos)
        return -1;
    const long long painted = std::stoll(said.substr(at + 15));
    return double(painted - (start.tv_sec * 1000000000LL + start.tv_nsec)) / 1000.0;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Runs every trial once a round, `rounds` times, starting each round with
// the next trial, so that a slower stretch of the machine weighs on all
// alike; gives each trial's times, round by round.
std::vector<std::vector<double>> Rounds(const std::vector<std::function<double()>> &trials, int rounds)
{
    std::vector<std::vector<double>> times(trials.size());
    for (int round = 0; round < rounds; ++round)
        for (std::size_t k = 0; k < trials.size(); ++k) {
            const std::size_t t = (k + std::size_t(round)) % trials.size();
            times[t].push_back(trials[t]());
        }
    return times;
}

// The median of the rounds' ratios of a over b.
double RatioMedian(const std::vector<double> &a, const std::vector<double> &b, double scale = 1)
{
    std::vector<double> ratios;
    for (std::size_t i = 0; i < a.size(); ++i)
        ratios.push_back(a[i] / b[i] * scale);
    return Median(ratios);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    for (const int size : {1, 5, 10, 20}) {
        QFile level(Level(size));
        level.open(QIODevice::WriteOnly);
        level.write(QStringLiteral("{\"SIRKA\": %1, \"VYSKA\": %1, \"START\": {\"X\": 1, \"Y\": 1, \"E\": 1000000}, \"CIL\": {\"X\": %1, \"Y\": %1}}\n")
                        .arg(size).toUtf8());
    }
    if (!QDir::setCurrent(QStringLiteral(GRUBBO_GAME_DIR))) {
        std::fprintf(stderr, "no data folder %s\n", GRUBBO_GAME_DIR);
        return 1;
    }

    // Memory first, while the process is fresh.
    captionFont = TForm1().Label1->font();
    long rss0 = 0, rss1 = 0, rss1000 = 0;
    {
        TForm1 form;
        ShowActive(form);
        PickLevel(20);
        rss0 = ResidentKiB();
        for (int i = 1; i <= 1000; ++i) {
            LoadGame(form);
            if (i == 1)
                rss1 = ResidentKiB();
        }
        rss1000 = ResidentKiB();
    }

    // Start-up: fresh processes in pairs, the order alternating, so that a
    // slower stretch of the machine weighs on both alike.
    std::vector<double> game, bare;
    StartUntilPainted(GRUBBO_GAME); // the files into the page cache
    StartUntilPainted(GRUBBO_BARE);
    for (int pair = 0; pair < 25; ++pair) {
        const bool gameFirst = pair % 2 == 0;
        const double first = StartUntilPainted(gameFirst ? GRUBBO_GAME : GRUBBO_BARE);
        const double second = StartUntilPainted(gameFirst ? GRUBBO_BARE : GRUBBO_GAME);
        game.push_back(gameFirst ? first : second);
        bare.push_back(gameFirst ? second : first);
    }
    if (*std::min_element(game.begin(), game.end()) < 0 || *std::min_element(bare.begin(), bare.end()) < 0)
        std::fprintf(stderr, "warning: a start-up painted nothing\n");

    CheckPainted();
    const std::vector<std::vector<double>> load = Rounds(
        {[] { return Load(20); }, LoadFloor, [] { return Load(1); }, [] { return Load(5); }, [] { return Load(10); }}, 25);
    const std::vector<std::vector<double>> step = Rounds({Step, StepFloor}, 25);

    std::printf("load20_us=%.0f floor_us=%.0f ratio=%.2f\n", Median(load[0]), Median(load[1]), RatioMedian(load[0], load[1]));
    // The cost of one cell of a 20 x 20 board over one of a 5 x 5 board.
    std::printf("load1_us=%.0f load5_us=%.0f load10_us=%.0f percell_ratio=%.2f\n", Median(load[2]), Median(load[3]),
                Median(load[4]), RatioMedian(load[0], load[3], 25.0 / 400.0));
    std::printf("step_us=%.0f floor_us=%.0f ratio=%.2f\n", Median(step[0]), Median(step[1]), RatioMedian(step[0], step[1]));
    std::printf("startup_us=%.0f floor_us=%.0f ratio=%.2f\n", Median(game), Median(bare), RatioMedian(game, bare));
    std::printf("rss_kib_0=%ld rss_kib_1=%ld rss_kib_1000=%ld growth_kib=%ld\n", rss0, rss1, rss1000, rss1000 - rss1);
    return 0;
}
