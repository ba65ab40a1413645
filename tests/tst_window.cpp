// The main window: its look at start, key routing, the message box, the
// error report and the open-file dialog, all through real events.
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

#include "TestSupport.h"
#include "platform/Application.h"
#include "platform/ErrorReport.h"
#include "platform/MessageBox.h"

namespace {
// When this variable is set, main() plays the child process instead of running the tests.
// abortEndsTheProgramWithZero() puts it only in the child's environment, so the test run itself
// never sees it.
const char *AbortChild = "GRUBBO_TEST_ABORT_CHILD";
} // namespace

// Qt Test calls the private slots in turn, and a slot named after another with _data feeds it its
// rows. Each test that needs a window builds its own TGame, so the tests do not share a form. A
// modal box or dialog blocks the call that opens it, so the object that will answer it has to
// exist before that call; a test that set it up afterwards would never get there.
class TestWindow : public QObject {
    Q_OBJECT

    // The load button's clicks, counted where the load asks for a file.
    int clicks = 0;
    void CountClicks()
    {
        // The answer stands in for the dialog and returns Rejected, so a click follows the path of
        // a cancelled choice and loads no level. That path ends in a message box, which the
        // calling test must also be ready to answer.
        TOpenDialog::SetAnswer([this](QFileDialog &) {
            ++clicks;
            return int(QDialog::Rejected);
        });
    }

private slots:
    // Qt Test runs this before each test and again before each data row, so a row does not inherit
    // the clicks of the one before it.
    void init() { clicks = 0; }

    void looksAsDesignedAtStart()
    {
        TGame game;
        TForm1 &form = *game.form;
        // The global pointer must name the very form that the game owns, not a second one.
        QCOMPARE(Form1, &form);
        QCOMPARE(form.objectName(), QStringLiteral("Form1"));
        QCOMPARE(form.windowTitle(), QStringLiteral("Grubbo"));
        QCOMPARE(form.size(), QSize(800, 750));
        // The frame's corner counts the title bar and borders, unlike the size above, which is the
        // inside of the window only.
        QCOMPARE(form.frameGeometry().topLeft(), QPoint(255, 110));
        QCOMPARE(form.btnParse->geometry(), QRect(536, 2, 168, 40));
        QCOMPARE(form.btnParse->text(), QStringLiteral("Načíst zadání"));
        QCOMPARE(form.Label1->pos(), QPoint(8, 8));
        QCOMPARE(form.Label1->text(), QString());
        // The size is compared in pixels, which do not change with the screen's resolution
        // setting. family() gives the name asked for, so the check holds even where that font is
        // not installed.
        for (const QFont &font : {form.font(), form.btnParse->font(), form.Label1->font()}) {
            QCOMPARE(font.family(), QStringLiteral("Comic Sans MS"));
            QCOMPARE(font.pixelSize(), 23);
        }
        // The text before the bar is the label and the text after it the pattern. openDialog()
        // checks that the dialog shows a single filter made from it.
        QCOMPARE(form.OpenDialog1.Filter, QStringLiteral("*.json|*.json"));
        QCOMPARE(QApplication::focusWidget(), form.btnParse);
        QVERIFY(form.KeyPreview());
        QCOMPARE(game.CellControls(), 0);
        // Sorted by width first, so that the comparison does not depend on the order in which the
        // icon lists its sizes.
        QList<QSize> sizes = form.windowIcon().availableSizes();
        std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
        QCOMPARE(sizes, (QList<QSize>{{16, 16}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}}));
        // Each size is its own drawing; a larger one asked for gets the largest.
        for (const auto &[asked, drawn] : {std::pair{48, 48}, std::pair{300, 256}})
            QCOMPARE(form.windowIcon().pixmap(asked).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                     QImage(QStringLiteral(":/icons/grubbo-%1.png").arg(drawn)).convertToFormat(QImage::Format_ARGB32_Premultiplied));
        // No drawing is 20 pixels wide, yet the pixmap must come back at exactly 20. A size inside
        // the range is scaled, while 300 above stops at the largest drawing.
        QCOMPARE(form.windowIcon().pixmap(20).size(), QSize(20, 20));

        // The points are bare background: the first and the last pixel of the 800 by 750 window,
        // and three between them that lie outside the button.
        const QImage shot = form.grab().toImage();
        for (const QPoint p : {QPoint(0, 0), QPoint(799, 749), QPoint(73, 48), QPoint(400, 400), QPoint(8, 40)})
            QCOMPARE(shot.pixelColor(p), QColor(0, 255, 0));
        // This is the button's centre: 536 + 168 / 2 = 620 and 2 + 40 / 2 = 22.
        QVERIFY(shot.pixelColor(620, 22) != QColor(0, 255, 0)); // the button
    }

    // The button holds the focus, so without the form's key preview the letters would go to it
    // alone. The test wants one KeyPress for each letter, in the order typed and with its case
    // kept, and neither a click nor a change of focus.
    void typedCharactersReachTheKeyHandlerFirst()
    {
        TGame game;
        CountClicks();
        QSignalSpy keys(game.form.get(), &TForm::KeyPress);
        game.Type(QStringLiteral("wsadW"));
        QCOMPARE(keys.count(), 5);
        QString typed;
        for (const QList<QVariant> &key : keys) {
            // The signal's first argument is the sender and its second the character.
            QCOMPARE(key[0].value<QObject *>(), game.form.get());
            typed += key[1].value<QChar>();
        }
        QCOMPARE(typed, QStringLiteral("wsadW"));
        QCOMPARE(clicks, 0);
        QCOMPARE(QApplication::focusWidget(), game.form->btnParse);
    }

    // The previewed column is the character KeyPress must carry, and it is filled even in rows
    // that expect no click. Shift with Escape shows the difference: the form still sees the
    // character, but the button is not clicked.
    void keysThatClickTheButton_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<QString>("previewed");
        QTest::newRow("space") << int(Qt::Key_Space) << 0 << 1 << QStringLiteral(" ");
        QTest::newRow("enter") << int(Qt::Key_Return) << 0 << 1 << QStringLiteral("\r");
        // A real keypad key comes with KeypadModifier, so the row sends it too. Both Enter keys
        // must give the same carriage return.
        QTest::newRow("keypad enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 1 << QStringLiteral("\r");
        QTest::newRow("escape") << int(Qt::Key_Escape) << 0 << 1 << QStringLiteral("\x1b");
        QTest::newRow("shift escape") << int(Qt::Key_Escape) << int(Qt::ShiftModifier) << 0 << QStringLiteral("\x1b");
        QTest::newRow("letter") << int(Qt::Key_Q) << 0 << 0 << QStringLiteral("q");
    }
    void keysThatClickTheButton()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        // This local hides the member of the same name, so the count is read as this->clicks
        // below.
        QFETCH(int, clicks);
        QFETCH(QString, previewed);
        TGame game;
        CountClicks();
        // Each click ends in one box, because CountClicks() rejects the file choice. The number of
        // boxes must therefore equal the number of clicks.
        TBoxAnswers boxes({"OK", "OK"});
        QSignalSpy keys(game.form.get(), &TForm::KeyPress);
        // The key goes to the native window rather than to a widget, so Qt itself finds the focus
        // widget and any shortcut, as it does for a real key.
        QTest::keyClick(game.form->windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(this->clicks, clicks);
        QCOMPARE(boxes.seen.size(), clicks);
        // A key click is a press and a release, but the handler must hear of it once.
        QCOMPARE(keys.count(), 1);
        QCOMPARE(QString(keys[0][1].value<QChar>()), previewed);
    }

    // Escape clicks the button, the rejected choice opens a box, and a second Escape closes that
    // box. The release of that second key arrives when the box is gone and must not count as
    // another click.
    void escapeThatClosedABoxDoesNotClick()
    {
        TGame game;
        CountClicks();
        // Only the press is sent here, because the press already closes the box. The test sends
        // the release to the main window later.
        TOnModal<QMessageBox> closer([](QMessageBox *box) { QTest::keyPress(box->windowHandle(), Qt::Key_Escape); });
        QTest::keyClick(game.form->windowHandle(), Qt::Key_Escape);
        QCOMPARE(clicks, 1);
        QCOMPARE(closer.count, 1);
        // The release of the Esc that closed the box reaches the window.
        QTest::keyRelease(game.form->windowHandle(), Qt::Key_Escape);
        QCOMPARE(clicks, 1);
    }

    void messageBox_data()
    {
        // No row's key has the value 0, so it is free to mean the close button.
        QTest::addColumn<int>("dismiss"); // a key, or 0 for the close button
        QTest::newRow("enter") << int(Qt::Key_Return);
        QTest::newRow("space") << int(Qt::Key_Space);
        QTest::newRow("escape") << int(Qt::Key_Escape);
        QTest::newRow("close button") << 0;
    }
    void messageBox()
    {
        QFETCH(int, dismiss);
        TGame game;
        TSeenBox seen;
        TOnModal<QMessageBox> answer([&](QMessageBox *box) {
            // The values are copied while the box is open, since the checks run after
            // ShowMessage() has returned. A box without a default button gives an empty text
            // instead of a null pointer access.
            seen = {box->windowTitle(), box->text(), {}, box->defaultButton() ? box->defaultButton()->text() : QString(), box->icon()};
            for (QAbstractButton *button : box->buttons())
                seen.buttons << button->text();
            QVERIFY(box->isModal() && box->parentWidget() == game.form.get());
            if (dismiss)
                QTest::keyClick(box->windowHandle(), Qt::Key(dismiss));
            else
                box->close();
        });
        // This returns only when the handler above has dismissed the box, so each row also proves
        // that its way of closing works.
        ShowMessage(game.form.get(), QStringLiteral("game over."));
        QCOMPARE(answer.count, 1);
        QCOMPARE(seen.title, QStringLiteral("tst_window"));
        // The literal above pins the title for this test program; this line ties it to the
        // function the other tests compare with.
        QCOMPARE(seen.title, ApplicationTitle());
        QCOMPARE(seen.text, QStringLiteral("game over."));
        QCOMPARE(seen.buttons, QStringList{"OK"});
        QCOMPARE(seen.defaultButton, QStringLiteral("OK"));
        QCOMPARE(seen.icon, QMessageBox::NoIcon);
    }

    // The report column picks ShowErrorReport() over ShowMessage(). The long path repeats a
    // 38-character folder ten times, so it is meant for the branch that expects a wrapped text.
    void boxesShowTheirTitleAndText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("report");
        QTest::newRow("game over.") << QStringLiteral("game over.") << false;
        QTest::newRow("no file") << QStringLiteral("Zvolte správný prosím soubor se zadáním") << false;
        QTest::newRow("error report") << QStringLiteral("Unable to open file \"plocha.png\"") << true;
        // Wrapped, as Qt wraps a long text, not as wide as its one line.
        QTest::newRow("long path") << QStringLiteral("Unable to open file \"%1\"").arg(QStringLiteral("/home/player/my levels with long names").repeated(10)) << true;
    }
    void boxesShowTheirTitleAndText()
    {
        QFETCH(QString, text);
        QFETCH(bool, report);
        TGame game;
        QRect box, shown, frame;
        QFont font;
        TOnModal<QMessageBox> answer([&](QMessageBox *seen) {
            // This is the object name Qt gives the text label inside QMessageBox. The label gives
            // the real position of the text, which the box's public functions do not.
            auto *label = seen->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
            box = seen->rect();
            frame = seen->frameGeometry();
            font = label->font();
            // Where the text's lines stand in the box.
            const QRect lines = label->fontMetrics().boundingRect(label->contentsRect(), int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0), label->text());
            // The rectangle was measured in the label's coordinates and is moved to the box's, so
            // that it can be compared with the box below.
            shown = QRect(label->mapTo(seen, lines.topLeft()), lines.size());
            QTest::keyClick(seen->windowHandle(), Qt::Key_Escape);
        });
        if (report)
            ShowErrorReport(game.form.get(), text);
        else
            ShowMessage(game.form.get(), text);
        QCOMPARE(answer.count, 1);
        // The title as a title bar draws it, beside its icon and three buttons.
        QFont bold = font;
        bold.setBold(true);
        QVERIFY(box.width() >= QFontMetrics(bold).horizontalAdvance(ApplicationTitle()) + 100);
        // The whole text must lie inside the box, so that none of it is cut off.
        QVERIFY2(box.contains(shown), qPrintable(QStringLiteral("%1 %2 %3 %4 in %5").arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height()).arg(box.width())));
        // A text under 600 pixels must fit on one line, so the measured block is at least that
        // wide. A longer one must wrap, which keeps the box under 700 pixels.
        const int line = QFontMetrics(font).horizontalAdvance(text);
        if (line < 600)
            QVERIFY(shown.width() >= line);
        else
            QVERIFY(box.width() < 700);
        // Only a plain message has its text in the middle. One pixel is allowed because the centre
        // of an even width is rounded.
        if (!report)
            QVERIFY2(qAbs(shown.center().x() - box.center().x()) <= 1, qPrintable(QStringLiteral("%1 in %2").arg(shown.center().x()).arg(box.center().x())));
        // Over the middle of the window.
        const QPoint middle = game.form->frameGeometry().center();
        // The distance is the sum of the horizontal and vertical offsets, so 4 pixels cover both
        // together.
        QVERIFY2((frame.center() - middle).manhattanLength() <= 4, qPrintable(QStringLiteral("%1,%2 / %3,%4").arg(frame.center().x()).arg(frame.center().y()).arg(middle.x()).arg(middle.y())));
    }

    void errorReport_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("full stop added") << QStringLiteral("File not found") << QStringLiteral("File not found.");
        QTest::newRow("full stop kept") << QStringLiteral("Done.") << QStringLiteral("Done.");
    }
    // An exception thrown inside Guarded() must end up as one critical box, and the call must then
    // return normally. "File not found" gains its full stop, "Done." does not get a second one,
    // and Report follows in both cases.
    void errorReport()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        TGame game;
        TBoxAnswers boxes({"OK"});
        bool after = false;
        Guarded(game.form.get(), [&] {
            throw std::runtime_error(message.toStdString());
            after = true;
        });
        QVERIFY(!after);
        QCOMPARE(boxes.seen.size(), 1);
        const TSeenBox &box = boxes.seen[0];
        QCOMPARE(box.title, ApplicationTitle());
        QCOMPARE(box.text, shown + Report);
        // The list is compared in order, so OK must also come before Abort.
        QCOMPARE(box.buttons, (QStringList{"OK", "Abort"}));
        QCOMPARE(box.defaultButton, QStringLiteral("OK"));
        QCOMPARE(box.icon, QMessageBox::Critical);
    }

    // Getting past ShowErrorReport() is the main check: had Escape meant Abort, the test program
    // would have ended there.
    void errorReportEscapeGoesOn()
    {
        TGame game;
        TOnModal<QMessageBox> escape([](QMessageBox *box) { QTest::keyClick(box->windowHandle(), Qt::Key_Escape); });
        ShowErrorReport(game.form.get(), QStringLiteral("Access denied"));
        QCOMPARE(escape.count, 1);
    }

    // Abort ends the whole process, so it is tried in a second copy of this program. There main()
    // throws inside Guarded() and answers the report with Abort.
    void abortEndsTheProgramWithZero()
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(AbortChild, "1");
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(60000));
        // Checked before the exit code, which means nothing after a crash.
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        // If Guarded() came back, the child would return 3, so 0 can only come from an end inside
        // the report.
        QCOMPARE(child.exitCode(), 0);
        const QByteArray out = child.readAllStandardOutput();
        // The first word shows that the child got as far as the report, and the absence of the
        // second that it did not go on after it.
        QVERIFY2(out.contains("reporting") && !out.contains("went on"), out.constData());
    }

    // The handler captures typed by reference, so changing that string between two Execute() calls
    // changes what the user does next: a path is entered and opened, an empty string presses
    // Escape.
    void openDialog()
    {
        TGame game;
        TOpenDialog &dialog = game.form->OpenDialog1;
        const QString start = QDir::currentPath();
        const QString level = game.Level(QStringLiteral("levels/first.json"), "{}");
        QString typed = level;
        QString title, shownName, shownFolder;
        QStringList filters;
        TOnModal<QFileDialog> user([&](QFileDialog *d) {
            title = d->windowTitle();
            filters = d->nameFilters();
            // This is the object name of the name field in Qt's own file dialog. It is read before
            // the new name goes in, so it shows what the dialog offered by itself.
            shownName = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
            shownFolder = d->directory().absolutePath();
            if (typed.isEmpty()) {
                QTest::keyClick(d->windowHandle(), Qt::Key_Escape);
                return;
            }
            d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(typed);
            // Pressing the real Open button, rather than accepting the dialog directly, also runs
            // the dialog's own checks of the name.
            d->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Open)->click();
        });
        QVERIFY(dialog.Execute());
        QCOMPARE(title, QStringLiteral("Open existing file"));
        QCOMPARE(filters, QStringList{"*.json"});
        QCOMPARE(dialog.FileName, QDir::toNativeSeparators(level));

        // It starts at the last pick, takes a name that does not exist and
        // adds no extension.
        typed = game.Path(QStringLiteral("no-folder/new-level"));
        QVERIFY(dialog.Execute());
        QCOMPARE(shownFolder, QFileInfo(level).absolutePath());
        QCOMPARE(shownName, QFileInfo(level).fileName());
        QCOMPARE(dialog.FileName, QDir::toNativeSeparators(typed));

        // A cancelled dialog must return false and leave FileName at the last accepted path.
        typed.clear();
        QVERIFY(!dialog.Execute());
        QCOMPARE(dialog.FileName, QDir::toNativeSeparators(game.Path(QStringLiteral("no-folder/new-level"))));
        QCOMPARE(user.count, 3);
        // Moving between folders in the dialog must not move the program's working directory.
        QCOMPARE(QDir::currentPath(), start);
    }

    void dialogShowsItsColumnsWholeAndKeepsItsSize()
    {
        TGame game;
        game.Level(QStringLiteral("levels/a longer level name.json"), TGame::LevelJson(3, 2, 1, 1, 3, 2, 5));
        game.Level(QStringLiteral("maly.json"), TGame::LevelJson(3, 2, 1, 1, 3, 2, 5));
        QStringList cut;
        QSize opened, given(1000, 560);
        int rows = 0, nameColumn = 0;
        {
            // The inner block ends this handler's life before the second one is made, so only one
            // of them answers each dialog.
            TOnModal<QFileDialog> user([&](QFileDialog *d) {
                auto *view = d->findChild<QTreeView *>(QStringLiteral("treeView"));
                // Qt's file system model reads a folder in the background, so the rows may arrive
                // after the dialog opens and the test has to wait for them.
                QTRY_COMPARE(view->model()->rowCount(view->rootIndex()), 3);
                opened = d->size();
                rows = view->model()->rowCount(view->rootIndex());
                for (int row = 0; row < rows; ++row) {
                    for (int column = 0; column < 4; ++column) {
                        const QModelIndex index = view->model()->index(row, column, view->rootIndex());
                        const QString text = index.data().toString();
                        // Only the first column has an icon, which takes its width away from the
                        // text.
                        const int icon = column == 0 ? view->iconSize().width() : 0;
                        const QRect cell = view->visualRect(index);
                        // A cell fails if it is narrower than its text and icon, or if it runs
                        // past the visible area. right() is the last pixel inside the cell, so in
                        // a view 700 wide 699 still passes and 700 does not.
                        if (cell.width() < view->fontMetrics().horizontalAdvance(text) + icon || cell.right() >= view->viewport()->width())
                            cut << text;
                    }
                }
                // The player makes it larger and a column narrower.
                d->resize(given);
                view->header()->resizeSection(0, 150);
                // The dialog is cancelled on purpose: its new size and column width must be kept
                // even when no file is chosen.
                d->reject();
            });
            QVERIFY(!game.form->OpenDialog1.Execute());
        }
        QCOMPARE(rows, 3);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u',')));
        // Still small beside a laptop's screen.
        QVERIFY(opened.width() <= 1000);
        // The second dialog must open at 1000 by 560 with a first column of 150, although the
        // handler sets neither.
        TOnModal<QFileDialog> again([&](QFileDialog *d) {
            opened = d->size();
            nameColumn = d->findChild<QTreeView *>(QStringLiteral("treeView"))->header()->sectionSize(0);
            d->reject();
        });
        QVERIFY(!game.form->OpenDialog1.Execute());
        QCOMPARE(opened, given);
        QCOMPARE(nameColumn, 150);
    }

    // As with the message box, the dialog is closed by a press alone and the release reaches the
    // main window afterwards. One dialog and one message about the missing choice prove that the
    // release did not start another load.
    void escapeThatCancelledTheDialogDoesNotReopenIt()
    {
        TGame game;
        TOnModal<QFileDialog> cancel([](QFileDialog *d) { QTest::keyPress(d->windowHandle(), Qt::Key_Escape); });
        TBoxAnswers boxes({"OK"});
        QTest::keyClick(game.form->windowHandle(), Qt::Key_Escape);
        QTest::keyRelease(game.form->windowHandle(), Qt::Key_Escape);
        QCOMPARE(cancel.count, 1);
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen[0].text, QStringLiteral("Zvolte správný prosím soubor se zadáním"));
    }
};

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    // The child takes this branch before any test object exists, so it runs no tests and starts no
    // child of its own.
    if (qEnvironmentVariableIsSet(AbortChild)) {
        TGame game;
        TBoxAnswers boxes({"Abort"});
        std::printf("reporting\n");
        // Output to a pipe is buffered, so the line is pushed out now and does not depend on how
        // the process ends.
        std::fflush(stdout);
        Guarded(game.form.get(), [] { throw std::runtime_error("Disk read error"); });
        std::printf("went on\n");
        // Reached only if Guarded() returns. Any value but 0 would let the parent see the
        // difference.
        return 3;
    }
    TestWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window.moc"
