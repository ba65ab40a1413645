// grubbo-check on level files: its seven lines, its exit codes and what it
// tells the level's author.
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestCheck : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void check_data()
    {
        QTest::addColumn<QByteArray>("file"); // empty: no file at all
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("values");
        QTest::addColumn<QStringList>("said"); // pieces of standard error
        const QByteArray good = "{\"SIRKA\": 5, \"VYSKA\": 4,\n\"START\": {\"X\": 1, \"Y\": 2, \"E\": \"9\"},\n\"CIL\": {\"X\": 5, \"Y\": 4}}\n";
        QTest::newRow("good") << good << 0 << QByteArray("5 4 1 2 5 4 9") << QStringList{};
        QTest::newRow("goal missing") << QByteArray("{\"SIRKA\": 5, \"VYSKA\": 4, \"START\": {\"X\": 1, \"Y\": 2, \"E\": 9}}")
                                      << 1 << QByteArray("5 4 1 2 0 0 0") << QStringList{"„CIL“", "„CIL.X“"};
        QTest::newRow("not an object") << QByteArray("{\"SIRKA\": 5, \"VYSKA\": 4, \"START\": 3}")
                                       << 1 << QByteArray("5 4 0 0 0 0 0") << QStringList{"„START“ není objekt"};
        QTest::newRow("energy not a number") << QByteArray(good).replace("\"9\"", "9.0") << 1
                                             << QByteArray("5 4 1 2 5 4 0") << QStringList{"„START.E“", "celé číslo"};
        QTest::newRow("syntax error") << QByteArray("{\n\"SIRKA\": 5,\n  \"VYSKA\" 4}") << 1 << QByteArray("0 0 0 0 0 0 0")
                                      << QStringList{"řádku 3, sloupci 11", "„4“"};
        QTest::newRow("past line 28") << "{" + QByteArray(27, '\n') + good.mid(1) << 1 << QByteArray("0 0 0 0 0 0 0") << QStringList{"28"};
        QTest::newRow("unclosed within 28 lines") << QByteArray("{\"SIRKA\": 5,\n") << 1 << QByteArray("0 0 0 0 0 0 0")
                                                  << QStringList{"řádku 1, sloupci 13", "skončil"};
        QTest::newRow("empty") << QByteArray("") << 1 << QByteArray("0 0 0 0 0 0 0") << QStringList{"žádnou hodnotu"};
        QTest::newRow("too wide") << QByteArray(good).replace("\"SIRKA\": 5", "\"SIRKA\": 25") << 0
                                  << QByteArray("25 4 1 2 5 4 9") << QStringList{"SIRKA 25", "20"};
        QTest::newRow("start outside") << QByteArray(good).replace("\"X\": 1", "\"X\": 0") << 0
                                       << QByteArray("5 4 0 2 5 4 9") << QStringList{"start (0, 2)", "hráč"};
        QTest::newRow("goal outside the cut board") << QByteArray(good).replace("\"SIRKA\": 5", "\"SIRKA\": 30").replace("\"X\": 5", "\"X\": 22")
                                                    << 0 << QByteArray("30 4 1 2 22 4 9") << QStringList{"cíl (22, 4)", "20 × 4"};
        QTest::newRow("no energy") << QByteArray(good).replace("\"9\"", "0") << 0
                                   << QByteArray("5 4 1 2 5 4 0") << QStringList{"energie 0", "game over."};
    }
    void check()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, values);
        QFETCH(QStringList, said);
        const QString path = dir.filePath(QStringLiteral("level.json"));
        QFile level(path);
        QVERIFY(level.open(QIODevice::WriteOnly | QIODevice::Truncate));
        level.write(file);
        level.close();

        QProcess check;
        check.start(QStringLiteral(GRUBBO_CHECK), {path});
        QVERIFY(check.waitForFinished());
        QCOMPARE(check.exitCode(), exitCode);
        const QList<QByteArray> names{"SIRKA", "VYSKA", "START.X", "START.Y", "CIL.X", "CIL.Y", "START.E"};
        QByteArray expected;
        const QList<QByteArray> numbers = values.split(' ');
        for (int i = 0; i < 7; ++i)
            expected += names[i] + "=" + numbers[i] + "\n";
        QCOMPARE(check.readAllStandardOutput().replace("\r\n", "\n"), expected);
        const QString errors = QString::fromUtf8(check.readAllStandardError());
        for (const QString &piece : said)
            QVERIFY2(errors.contains(piece), qPrintable(errors));
        if (said.isEmpty())
            QCOMPARE(errors, QString());
    }

    void unreadableFile()
    {
        QProcess check;
        check.start(QStringLiteral(GRUBBO_CHECK), {dir.filePath(QStringLiteral("missing.json"))});
        QVERIFY(check.waitForFinished());
        QCOMPARE(check.exitCode(), 2);
        QCOMPARE(check.readAllStandardOutput(), QByteArray());
        QVERIFY(QString::fromUtf8(check.readAllStandardError()).contains(QStringLiteral("File not found")));
    }
};

QTEST_GUILESS_MAIN(TestCheck)
#include "tst_check.moc"
