// grubbo-bench: what a load, a step and the start-up cost beside the least
// work each must do, and what a thousand loads leave in memory. Runs the
// real window under the offscreen platform in the shipped data folder.
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "frm1/TForm1.h"
#include "game/GameState.h"
#include "platform/Image.h"

namespace {

QString levelPath;

// Until what changed is painted: the updates the change asked for, no more.
void PaintPending()
{
    QCoreApplication::processEvents();
}

void PickLevel()
{
    TOpenDialog::SetAnswer([](QFileDialog &dialog) {
        dialog.selectFile(levelPath);
        return int(QDialog::Accepted);
    });
}

// The least a picture change must do: read the file, decode it, show it.
void ShowFile(QLabel &label, const QString &file)
{
    QFile in(LocalPath(file));
    in.open(QIODevice::ReadOnly);
    QByteArray bytes = in.readAll();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    label.setPixmap(QPixmap::fromImage(reader.read()));
}

void Load20(benchmark::State &state)
{
    TForm1 form;
    form.show();
    PickLevel();
    for (auto _ : state) {
        form.btnParseClick(form.btnParse);
        PaintPending();
    }
}

void Load20Floor(benchmark::State &state)
{
    QWidget window;
    window.resize(800, 750);
    window.show();
    std::vector<std::unique_ptr<QLabel>> labels;
    for (auto _ : state) {
        labels.clear();
        for (int x = 1; x <= 20; ++x) {
            for (int y = 1; y <= 20; ++y) {
                auto &label = labels.emplace_back(std::make_unique<QLabel>(&window));
                label->setGeometry(CellLeft(x), CellTop(y), CellSize, CellSize);
                label->show();
                ShowFile(*label, GroundPicture);
                if (x == 1 && y == 1)
                    ShowFile(*label, PlayerPicture);
                if (x == 20 && y == 20)
                    ShowFile(*label, GoalPicture);
            }
        }
        PaintPending();
    }
}

void Step(benchmark::State &state)
{
    TForm1 form;
    form.show();
    PickLevel();
    form.btnParseClick(form.btnParse);
    bool right = true;
    for (auto _ : state) {
        form.FormKeyPress(&form, right ? u'd' : u'a');
        PaintPending();
        right = !right;
    }
}

// The step happens on a 20 x 20 board, so its floor paints on one too.
void StepFloor(benchmark::State &state)
{
    QWidget window;
    window.resize(800, 750);
    // The caption is the game's label's text, so it is drawn in its font.
    QLabel caption(&window);
    caption.setFont(TForm1().Label1->font());
    caption.move(8, 8);
    std::vector<std::unique_ptr<QLabel>> board;
    for (int x = 1; x <= 20; ++x) {
        for (int y = 1; y <= 20; ++y) {
            auto &cell = board.emplace_back(std::make_unique<QLabel>(&window));
            cell->setGeometry(CellLeft(x), CellTop(y), CellSize, CellSize);
            ShowFile(*cell, GroundPicture);
        }
    }
    QLabel &left = *board[0], &entered = *board[20]; // (1, 1) and (2, 1)
    window.show();
    PaintPending();
    int energy = 1000000;
    for (auto _ : state) {
        ShowFile(left, GroundPicture);
        ShowFile(entered, PlayerPicture);
        caption.setText(EnergyCaption(--energy));
        caption.adjustSize();
        PaintPending();
    }
}

void Startup(benchmark::State &state)
{
    for (auto _ : state) {
        auto form = std::make_unique<TForm1>();
        form->show();
        form->repaint();
        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
    }
}

void StartupFloor(benchmark::State &state)
{
    for (auto _ : state) {
        auto window = std::make_unique<QWidget>();
        window->resize(800, 750);
        new QPushButton(QStringLiteral("Načíst zadání"), window.get());
        new QLabel(window.get());
        window->show();
        window->repaint();
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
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

// Keeps the median of every benchmark's repetitions, in microseconds.
class TMedians : public benchmark::ConsoleReporter {
public:
    TMedians() : ConsoleReporter(OO_Tabular) {}
    std::map<std::string, double> median;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (run.aggregate_name == "median")
                median[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir dir;
    levelPath = dir.filePath(QStringLiteral("velky.json"));
    QFile level(levelPath);
    level.open(QIODevice::WriteOnly);
    level.write("{\"SIRKA\": 20, \"VYSKA\": 20, \"START\": {\"X\": 1, \"Y\": 1, \"E\": 1000000}, \"CIL\": {\"X\": 20, \"Y\": 20}}\n");
    level.close();
    if (!QDir::setCurrent(QStringLiteral(GRUBBO_GAME_DIR))) {
        std::fprintf(stderr, "no data folder %s\n", GRUBBO_GAME_DIR);
        return 1;
    }

    for (auto *b : {benchmark::RegisterBenchmark("load20", Load20), benchmark::RegisterBenchmark("load20_floor", Load20Floor)})
        b->Unit(benchmark::kMicrosecond)->Iterations(30)->Repetitions(15)->ReportAggregatesOnly();
    for (auto *b : {benchmark::RegisterBenchmark("step", Step), benchmark::RegisterBenchmark("step_floor", StepFloor)})
        b->Unit(benchmark::kMicrosecond)->Iterations(400)->Repetitions(15)->ReportAggregatesOnly();
    for (auto *b : {benchmark::RegisterBenchmark("startup", Startup), benchmark::RegisterBenchmark("startup_floor", StartupFloor)})
        b->Unit(benchmark::kMicrosecond)->Iterations(100)->Repetitions(15)->ReportAggregatesOnly();
    // Repetitions of the game and of its floor take turns, so that a slower
    // stretch of the machine weighs on both alike.
    std::vector<char *> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    char plain[] = "--benchmark_color=false";
    args.insert(args.begin() + 1, {interleave, plain});
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    TMedians medians;
    benchmark::RunSpecifiedBenchmarks(&medians);

    long rss1 = 0, rss1000 = 0;
    {
        TForm1 form;
        form.show();
        PickLevel();
        for (int i = 1; i <= 1000; ++i) {
            form.btnParseClick(form.btnParse);
            PaintPending();
            if (i == 1)
                rss1 = ResidentKiB();
        }
        rss1000 = ResidentKiB();
    }

    auto line = [&](const std::string &name) {
        const double us = medians.median[name], floor = medians.median[name + "_floor"];
        std::printf("%s_us=%.0f floor_us=%.0f ratio=%.2f\n", name.c_str(), us, floor, floor > 0 ? us / floor : 0.0);
    };
    line("load20");
    line("step");
    line("startup");
    std::printf("rss_kib_1=%ld rss_kib_1000=%ld growth_kib=%ld\n", rss1, rss1000, rss1000 - rss1);
    return 0;
}
