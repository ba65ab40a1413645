// grubbo-check on level files: its seven lines, its exit codes and what it
// tells the level's author.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "assignment/AssignmentText.h"

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

// A level 5 wide and 4 high with its start at (1, 2), its goal at (5, 4) and its energy 9 given as
// text. Many rows below are made by replacing exact pieces of it, so its spacing and quotes are
// part of the tests: after a change here a replacement may find nothing.
const QByteArray Good = "{\"SIRKA\": 5, \"VYSKA\": 4,\n\"START\": {\"X\": 1, \"Y\": 2, \"E\": \"9\"},\n\"CIL\": {\"X\": 5, \"Y\": 4}}\n";

// The seven lines the checker prints for values given as "5 4 1 2 5 4 9".
QByteArray Lines(const QByteArray &values)
{
    // The order the checker reads and prints in. START.E comes last although it stands before CIL
    // in the level text, so a failure at the goal also leaves the energy at 0.
    const QList<QByteArray> names{"SIRKA", "VYSKA", "START.X", "START.Y", "CIL.X", "CIL.Y", "START.E"};
    const QList<QByteArray> numbers = values.split(' ');
    QByteArray lines;
    // Takes seven numbers, so the text of values must hold at least that many, parted by single
    // spaces.
    for (int i = 0; i < 7; ++i)
        lines += names[i] + "=" + numbers[i] + "\n";
    return lines;
}

// What one run of the checker left behind. The exit code -1 stays if the run did not finish, and
// as no test expects it, a hang or a failed start shows up as a wrong exit code.
struct TRun {
    int exitCode = -1;
    QByteArray out;
    QString err;
};

// Runs the built checker once with the input on its standard input and waits for its end. Tests
// that name no input still send an empty one.
TRun Run(const QStringList &args, const QByteArray &input = {})
{
    QProcess check;
    check.start(QStringLiteral(GRUBBO_CHECK), args);
    check.write(input);
    // Gives the checker an end of input once the bytes are written. Without it a run reading "-"
    // would go on waiting for more.
    check.closeWriteChannel();
    TRun run;
    if (!check.waitForFinished())
        return run;
    run.exitCode = check.exitCode();
    // On Windows the lines may end in CR LF. They are brought to LF here so that the output can be
    // compared whole with Lines().
    run.out = check.readAllStandardOutput().replace("\r\n", "\n");
    run.err = QString::fromUtf8(check.readAllStandardError());
    return run;
}

} // namespace

// The tests share one temporary folder for the whole run, so what one row writes is still there
// for the next. Files that need fresh content are written again, and things that can be made just
// once are checked for first.
class TestCheck : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    // Writes the bytes under a name in the test's folder and returns the full path. Truncating
    // drops what a longer file from an earlier row held; a short or failed write ends the whole
    // test program, since later results would say nothing about the checker.
    QString Write(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

private slots:
    void check_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("values");
        QTest::addColumn<QStringList>("said");   // pieces of standard error
        QTest::addColumn<QStringList>("unsaid"); // pieces it must not hold
        // Adds one row in the order of the columns. An empty list of said pieces is a claim of its
        // own: check() then wants standard error to be empty.
        const auto row = [](const char *name, const QByteArray &file, int exitCode, const char *values,
                            const QStringList &said, const QStringList &unsaid = {}) {
            QTest::newRow(name) << file << exitCode << QByteArray(values) << said << unsaid;
        };
        // Makes a variant of Good by replacing every occurrence of a piece in a copy. A piece that
        // does not occur leaves the level good, so it must match Good byte for byte.
        const auto good = [](const char *from, const char *to) { return QByteArray(Good).replace(from, to); };
        row("good", Good, 0, "5 4 1 2 5 4 9", {});
        // The width, height and start are read before the missing goal stops the reading, so those
        // four print and the rest stay 0. START.E=9 shows that standard error still tells the
        // energy the file holds.
        row("goal missing", "{\"SIRKA\": 5, \"VYSKA\": 4, \"START\": {\"X\": 1, \"Y\": 2, \"E\": 9}}", 1, "5 4 1 2 0 0 0",
            {"„CIL“", "„CIL.X“", "START.E=9"}, {"velikosti písmen", "Soubor má"});
        row("not an object", "{\"SIRKA\": 5, \"VYSKA\": 4, \"START\": 3}", 1, "5 4 0 0 0 0 0", {"„START“ není objekt"});
        // The quotes go too, so the file holds the number 9.0. Its form is refused although its
        // value is whole, and the message must not blame its size.
        row("energy not a number", good("\"9\"", "9.0"), 1, "5 4 1 2 5 4 0", {"„START.E“", "celé číslo"}, {"32 bitů"});
        row("syntax error", "{\n\"SIRKA\": 5,\n  \"VYSKA\" 4}", 1, "0 0 0 0 0 0 0", {"řádku 3, sloupci 11", "„4“"});
        row("past line 28", "{" + QByteArray(27, '\n') + Good.mid(1), 1, "0 0 0 0 0 0 0", {"28"});
        // CR, then CR LF: two line ends, on standard input as well.
        row("past line 28 in CR and CR LF", "{" + QByteArray("\r\r\n").repeated(14) + Good.mid(1), 1, "0 0 0 0 0 0 0", {"28"});
        row("unclosed within 28 lines", "{\"SIRKA\": 5,\n", 1, "0 0 0 0 0 0 0", {"řádku 1, sloupci 13", "skončil"});
        row("empty", "", 1, "0 0 0 0 0 0 0", {"žádnou hodnotu"});
        // A size over 20 is a warning: the exit code stays 0 and the width prints as the file has
        // it, 25, not cut to 20.
        row("too wide", good("\"SIRKA\": 5", "\"SIRKA\": 25"), 0, "25 4 1 2 5 4 9", {"SIRKA 25", "20"});
        row("start outside", good("\"X\": 1", "\"X\": 0"), 0, "5 4 0 2 5 4 9", {"start (0, 2)", "hráč"});
        // Column 22 lies inside the 30 columns of the file but outside the 20 that are left after
        // the cut, so the goal must be measured against the cut board of 20 × 4.
        row("goal outside the cut board", good("\"SIRKA\": 5", "\"SIRKA\": 30").replace("\"X\": 5", "\"X\": 22"), 0,
            "30 4 1 2 22 4 9", {"cíl (22, 4)", "20 × 4"});
        // With no energy at all the message speaks of the energy alone; the one that counts steps
        // to the goal must not come as well.
        row("no energy", good("\"9\"", "0"), 0, "5 4 1 2 5 4 0", {"energie 0", "game over."}, {"kroků"});

        // Values beyond 32 bits, as a number, a fraction or a text; the
        // lowest 32-bit value still reads.
        row("energy beyond 32 bits", good("\"9\"", "99999999999"), 1, "5 4 1 2 5 4 0", {"„START.E“", "32 bitů"});
        row("size beyond 32 bits as a fraction", good("\"SIRKA\": 5", "\"SIRKA\": 1e10"), 1, "0 0 0 0 0 0 0",
            {"„SIRKA“", "32 bitů"});
        // Hexadecimal 100000000 is 4294967296, one more than 32 bits can hold. The reading stops
        // at START.Y, so START.X still prints 1 and everything after it 0.
        row("cell beyond 32 bits as hexadecimal text", good("\"Y\": 2", "\"Y\": \"$100000000\""), 1, "5 4 1 0 0 0 0",
            {"„START.Y“", "32 bitů"});
        // The digits alone would be beyond 32 bits, but the letter makes the text no number, and
        // that has to be the one reason given.
        row("digits then a letter are no number at all", good("\"9\"", "\"99999999999x\""), 1, "5 4 1 2 5 4 0",
            {"celé číslo"}, {"32 bitů"});
        row("lowest 32-bit value", good("\"X\": 1", "\"X\": -2147483648"), 0, "5 4 -2147483648 2 5 4 9",
            {"start (-2147483648, 2)"});

        // The column counts characters, not bytes: the brace is column 1 and the two-byte letter
        // after it is column 2, shown whole in the message.
        row("letter with diacritics outside quotes", "{ŠÍŘKA: 5}", 1, "0 0 0 0 0 0 0", {"sloupci 2", "„Š“", "ASCII"});
        // The byte 0x80 cannot begin a UTF-8 character, so it is named by its value. The comma and
        // the space before it are columns 12 and 13.
        row("byte that starts no character", "{\"SIRKA\": 5, \x80}", 1, "0 0 0 0 0 0 0", {"sloupci 14", "„\\x80“", "ASCII"});
        // The mark is named for what it is, so neither its first byte nor a line number may appear
        // in the message.
        row("byte-order mark", "\xEF\xBB\xBF" + Good, 1, "0 0 0 0 0 0 0", {"BOM", "bez BOM"}, {"\\xEF", "řádku"});

        // A member spelled with other case or diacritics is named with its
        // right spelling; the values the file holds after it are told.
        row("lower case", good("SIRKA", "sirka"), 1, "0 0 0 0 0 0 0",
            {"„sirka“", "na velikosti písmen záleží", "„SIRKA“", "VYSKA=4", "START.E=9"}, {"diakritik"});
        // The letters are already capitals, so the advice is about diacritics and must not mention
        // case. The row after it differs in both and must get both.
        row("diacritics", good("SIRKA", "ŠÍŘKA"), 1, "0 0 0 0 0 0 0", {"„ŠÍŘKA“", "bez diakritiky", "„SIRKA“"},
            {"velikosti písmen"});
        row("diacritics and lower case", good("SIRKA", "šířka"), 1, "0 0 0 0 0 0 0",
            {"„šířka“", "bez diakritiky", "velikosti písmen"});
        // Here the member that fails is an object, so the sizes and the start are already read
        // when CIL is looked up, and the energy is again told on standard error.
        row("object in mixed case", good("CIL", "Cil"), 1, "5 4 1 2 0 0 0", {"„Cil“", "velikosti písmen", "„CIL“", "START.E=9"},
            {"diakritik"});
        row("member of an object in lower case", good("\"E\"", "\"e\""), 1, "5 4 1 2 5 4 0",
            {"„START.e“", "„START.E“", "velikosti písmen"}, {"Poznámka"});
        // SIRKAA differs from SIRKA by more than case or diacritics, so it must not be offered as
        // a misspelling of it.
        row("another name altogether", good("SIRKA", "SIRKAA"), 1, "0 0 0 0 0 0 0", {"„SIRKA“"}, {"Soubor má"});

        // Warnings about the route: the exit code stays 0.
        row("start on the goal", good("\"X\": 5, \"Y\": 4", "\"X\": 1, \"Y\": 2"), 0, "5 4 1 2 1 2 9",
            {"stejné pole (1, 2)", "vlajka"});
        // The way from (1, 2) to (5, 4) takes 4 steps across and 2 down, 6 in all, and the energy
        // 4 ends before that. The next row has exactly 6 and must draw no word.
        row("goal beyond the energy", good("\"9\"", "4"), 0, "5 4 1 2 5 4 4", {"6 kroků", "energie 4", "4 kroky", "game over."});
        row("energy just reaches the goal", good("\"9\"", "6"), 0, "5 4 1 2 5 4 6", {});
        // The board has 5 × 4 = 20 cells. Energy 21 is more than that and is warned about, while
        // 20 in the next row is accepted in silence.
        row("energy for every cell and more", good("\"9\"", "21"), 0, "5 4 1 2 5 4 21", {"energie 21", "(20)"});
        row("energy for every cell", good("\"9\"", "20"), 0, "5 4 1 2 5 4 20", {});
    }
    // Each file is read from its name and again from standard input, to the
    // same seven lines and the same words.
    void check()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, values);
        QFETCH(QStringList, said);
        QFETCH(QStringList, unsaid);
        const QString path = Write(QStringLiteral("level.json"), file);
        // Both runs are made before the first comparison. They get the same bytes, once by file
        // name and once through "-".
        for (const TRun &run : {Run({path}), Run({QStringLiteral("-")}, file)}) {
            QCOMPARE(run.exitCode, exitCode);
            QCOMPARE(run.out, Lines(values));
            for (const QString &piece : said)
                QVERIFY2(run.err.contains(piece), qPrintable(run.err));
            for (const QString &piece : unsaid)
                QVERIFY2(!run.err.contains(piece), qPrintable(run.err));
            // Without expected pieces the loop above checks nothing, so silence has to be asked
            // for here.
            if (said.isEmpty())
                QCOMPARE(run.err, QString());
        }
    }

    // Paths that cannot be read as a level, each with a piece of the reason expected. The files,
    // folder and links behind the names are made in fileErrors().
    void fileErrors_data()
    {
        QTest::addColumn<QString>("name"); // in the test's folder, or absolute
        QTest::addColumn<QString>("said");
        QTest::newRow("missing") << QStringLiteral("missing.json") << QStringLiteral("neexistuje.");
        QTest::newRow("folder") << QStringLiteral("levels") << QStringLiteral("je to složka");
        // good.json is a plain file, so nothing can lie below it and the path itself is at fault.
        QTest::newRow("path through a file") << QStringLiteral("good.json/level.json") << QStringLiteral("cesta k souboru neexistuje");
#ifdef Q_OS_WIN
        QTest::newRow("invalid name") << QStringLiteral("a<b.json") << QStringLiteral("neplatné jméno souboru");
#else
        // Common Unix file systems take names of up to 255 bytes, so 300 letters are refused as a
        // name.
        QTest::newRow("invalid name") << QString(300, QLatin1Char('x')) << QStringLiteral("neplatné jméno souboru");
#endif
        QTest::newRow("first 28 lines too long") << QStringLiteral("long.json") << QStringLiteral("prvních 28 řádků je delších než");
#ifdef Q_OS_UNIX
        QTest::newRow("FIFO") << QStringLiteral("fifo.json") << QStringLiteral("není obyčejný soubor");
        QTest::newRow("device") << QStringLiteral("/dev/null") << QStringLiteral("není obyčejný soubor");
        QTest::newRow("symbolic link loop") << QStringLiteral("loop.json") << QStringLiteral("symbolických odkazů");
#endif
    }
    void fileErrors()
    {
        QFETCH(QString, name);
        QFETCH(QString, said);
        QDir(dir.path()).mkpath(QStringLiteral("levels"));
        Write(QStringLiteral("good.json"), Good);
        // A single line without an end, one byte over the limit, so the 28 lines can never be
        // complete within it.
        if (name == QStringLiteral("long.json"))
            Write(name, QByteArray(qsizetype(AssignmentReadLimit) + 1, '7'));
#ifdef Q_OS_UNIX
        // mkfifo fails if the name is taken, hence the look first. A FIFO without a writer blocks
        // a plain open for reading; a checker stuck there would be caught by the wait in Run() and
        // its exit code -1.
        if (name == QStringLiteral("fifo.json") && !QFile::exists(dir.filePath(name)))
            QCOMPARE(mkfifo(QFile::encodeName(dir.filePath(name)).constData(), 0600), 0);
        // The link points to itself, so following it never reaches a file.
        if (name == QStringLiteral("loop.json"))
            QFile::link(dir.filePath(name), dir.filePath(name));
#endif
        const TRun run = Run({name.startsWith(QLatin1Char('/')) ? name : dir.filePath(name)});
        // An unreadable file has an exit code of its own, 2, and prints none of the seven lines,
        // not even as zeros.
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.out, QByteArray());
        QVERIFY2(run.err.startsWith(QStringLiteral("Chyba: soubor nelze přečíst: ")), qPrintable(run.err));
        QVERIFY2(run.err.contains(said), qPrintable(run.err));
        // The game's English words stay out of it.
        for (const char *english : {"File", "Access", "denied", "Disk", "regular", "Invalid", "Path"})
            QVERIFY2(!run.err.contains(QLatin1String(english)), qPrintable(run.err));
    }

    // Standard input reads past no bound the files keep to.
    void standardInputTooLong()
    {
        const TRun run = Run({QStringLiteral("-")}, QByteArray(qsizetype(AssignmentReadLimit) + 1, '7'));
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.out, QByteArray());
        QVERIFY2(run.err.contains(QStringLiteral("prvních 28 řádků je delších než")), qPrintable(run.err));
    }

    void severalFiles_data()
    {
        QTest::addColumn<QStringList>("files"); // good, bad, missing or - (a bad level on standard input)
        QTest::addColumn<int>("exitCode");
        QTest::newRow("all good") << QStringList{"good", "good"} << 0;
        QTest::newRow("one bad") << QStringList{"good", "bad", "good"} << 1;
        // The missing file comes first and the later files give 1 and 0, so the 2 has to survive
        // them.
        QTest::newRow("one missing, before a bad one") << QStringList{"missing", "bad", "good"} << 2;
        QTest::newRow("standard input among files") << QStringList{"good", "-"} << 1;
    }
    // Each file's seven lines stand under a line naming it, each message
    // starts with its name, and the exit code is the worst.
    void severalFiles()
    {
        QFETCH(QStringList, files);
        QFETCH(int, exitCode);
        // The misspelled goal lets the first four values through, which gives "5 4 1 2 0 0 0" for
        // this level both as a file and on standard input.
        const QByteArray bad = QByteArray(Good).replace("CIL", "Cil");
        QStringList paths;
        QByteArray out;
        QStringList said;
        for (const QString &kind : files) {
            // The number of paths so far goes into the name, so two good files become good0.json
            // and good1.json and do not overwrite one another.
            const QString path = kind == QStringLiteral("-") ? kind : dir.filePath(kind + QString::number(paths.size()) + ".json");
            const QString shown = kind == QStringLiteral("-") ? QStringLiteral("standardní vstup") : path;
            // A blank line parts the blocks but does not open the output, so the first heading
            // goes without. A missing file still gets its heading, with nothing under it.
            out += (paths.isEmpty() ? "" : "\n") + ("==> " + shown + " <==\n").toUtf8();
            if (kind == QStringLiteral("good")) {
                Write(QFileInfo(path).fileName(), Good);
                out += Lines("5 4 1 2 5 4 9");
            } else if (kind == QStringLiteral("bad")) {
                Write(QFileInfo(path).fileName(), bad);
                out += Lines("5 4 1 2 0 0 0");
                said << shown + ": Chyba: chybí člen „CIL“";
            } else if (kind == QStringLiteral("-")) {
                out += Lines("5 4 1 2 0 0 0");
                said << shown + ": Chyba: chybí člen „CIL“";
            } else {
                said << shown + ": Chyba: soubor nelze přečíst: neexistuje.";
            }
            paths << path;
        }
        const TRun run = Run(paths, bad);
        QCOMPARE(run.exitCode, exitCode);
        QCOMPARE(run.out, out);
        for (const QString &line : said)
            QVERIFY2(run.err.contains(line), qPrintable(run.err));
        // Every line of standard error names its file.
        for (const QString &line : run.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            QVERIFY2(line.startsWith(dir.path()) || line.startsWith(QStringLiteral("standardní vstup: ")), qPrintable(line));
    }

    void options_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("out"); // pieces of standard output
        QTest::addColumn<QStringList>("err"); // pieces of standard error
        QTest::newRow("help") << QStringList{"--help"} << 0
                              << QStringList{"Použití: grubbo-check", "--version", "„-“", "Návratový kód", "\n  0  ", "\n  1  ", "\n  2  "}
                              << QStringList{};
        QTest::newRow("help before a file") << QStringList{"--help", "missing.json"} << 0 << QStringList{"Použití"} << QStringList{};
        QTest::newRow("version") << QStringList{"--version"} << 0 << QStringList{"grubbo-check " GRUBBO_VERSION "\n"} << QStringList{};
        QTest::newRow("no file") << QStringList{} << 2 << QStringList{} << QStringList{"Použití", "--help"};
        QTest::newRow("unknown option") << QStringList{"--verbose", "level.json"} << 2 << QStringList{}
                                        << QStringList{"neznámá volba „--verbose“", "Použití"};
        // After "--" the word --help is a file name, and as the test's folder holds no such file
        // the run ends with 2 instead of the help.
        QTest::newRow("a file named like an option") << QStringList{"--", "--help"} << 2 << QStringList{} << QStringList{"neexistuje"};
    }
    void options()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QStringList, out);
        QFETCH(QStringList, err);
        QProcess check;
        // The relative names in the rows are looked up in the test's folder, not where the tests
        // were started. Run() has no way to set that, so the process is built here.
        check.setWorkingDirectory(dir.path());
        check.start(QStringLiteral(GRUBBO_CHECK), args);
        QVERIFY(check.waitForFinished());
        QCOMPARE(check.exitCode(), exitCode);
        const QString output = QString::fromUtf8(check.readAllStandardOutput().replace("\r\n", "\n"));
        const QString errors = QString::fromUtf8(check.readAllStandardError().replace("\r\n", "\n"));
        // The version line must be the entire output, where the other rows ask for pieces.
        if (args == QStringList{"--version"})
            QCOMPARE(output, out[0]);
        for (const QString &piece : out)
            QVERIFY2(output.contains(piece), qPrintable(output));
        for (const QString &piece : err)
            QVERIFY2(errors.contains(piece), qPrintable(errors));
        // An empty list in a row means a silent stream: help goes to standard output alone, the
        // complaints to standard error alone.
        QCOMPARE(output.isEmpty(), out.isEmpty());
        QCOMPARE(errors.isEmpty(), err.isEmpty());
    }
};

// The checker runs as a separate process, so these tests need no display.
QTEST_GUILESS_MAIN(TestCheck)
#include "tst_check.moc"
