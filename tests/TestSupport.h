#pragma once

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>

#include "frm1/TForm1.h"

// What the error report shows after the error's message.
inline const QString Report = QStringLiteral("\n\nPress OK to ignore and risk data corruption.\nPress Abort to kill the program.");

// Writes bytes to a file, making its folders.
void WriteFile(const QString &path, const QByteArray &bytes);

// A picture as the bytes of a PNG file.
QByteArray Png(const QImage &image);

// The three shipped pictures, as a player sees them.
QImage GroundImage();
QImage PlayerImage();
QImage GoalImage();

// A modal box as the user saw it.
struct TSeenBox {
    QString title;
    QString text;
    QStringList buttons;
    QString defaultButton;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Runs `act` on each modal dialog of type T that comes up, until stopped.
template <typename T>
class TOnModal : public QObject {
public:
    explicit TOnModal(std::function<void(T *)> act) : act_(std::move(act))
    {
        connect(&timer_, &QTimer::timeout, this, [this] {
            auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
            if (dialog && dialog != last_ && dialog->isVisible()) {
                last_ = dialog;
                // A dialog that is reused comes back at the same address.
                connect(dialog, &QDialog::finished, this, [this] { last_ = nullptr; }, Qt::SingleShotConnection);
                ++count;
                act_(dialog);
            }
        });
        timer_.start(5);
    }
    int count = 0;

private:
    std::function<void(T *)> act_;
    QTimer timer_;
    QPointer<T> last_;
};

// Answers the message boxes that come up, in order, with the given buttons,
// and keeps what each showed. A box with no answer left is closed with Esc
// and counted, so a test never hangs on one.
class TBoxAnswers {
public:
    explicit TBoxAnswers(QStringList answers = {});
    QList<TSeenBox> seen;

private:
    void Answer(QMessageBox *box);
    QStringList answers_;
    TOnModal<QMessageBox> boxes_;
};

// A working folder with the game's pictures (where the game opens them), a
// window shown and active, and the open-file dialog answered from the test.
class TGame {
public:
    explicit TGame(bool withPictures = true);
    ~TGame();

    QString Path(const QString &name) const { return dir.filePath(name); }
    // Writes a level into the working folder; returns its full path.
    QString Level(const QString &name, const QByteArray &json) const;
    static QByteArray LevelJson(int columns, int rows, int startX, int startY, int goalX, int goalY, int energy);

    // Clicks the load button with the mouse, the dialog picking the file.
    void Load(const QString &path);
    // Clicks the load button, the dialog being cancelled.
    void LoadCancelled();
    // Types characters through the window, as the keyboard does.
    void Type(const QString &characters);

    // What the player can see and what the game holds, for "nothing
    // changed"; the button is left out, as the mouse that clicked it still
    // hovers.
    QList<QVariant> State() const;

    QImage Cell(int x, int y);
    bool CellShows(int x, int y, const QImage &picture);
    // How many cell controls the window holds.
    int CellControls() const;

    QTemporaryDir dir;
    std::unique_ptr<TForm1> form;

private:
    QString oldCurrent_;
};

// The picture files of the working folder, for breaking and mending them.
QString GroundFile();
QString PlayerFile();
QString GoalFile();
