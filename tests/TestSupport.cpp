/*
 * Drives the game's own window from a test. TGame fills a temporary folder with pictures, makes it
 * the current folder and opens the form there; its methods then click, type and grab pixels. The
 * file dialog's answer is static, so Load and LoadCancelled set it just before their click and the
 * destructor clears it. TBoxAnswers works beside this from a timer, recording message boxes and
 * closing them while the code that opened them still waits.
 */
#include "TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>

#include "game/GameState.h"
#include "platform/Image.h"

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    file.write(bytes);
}

QByteArray Png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

static QImage Picture(const QString &name)
{
    // The same format as Cell() returns, because QImage's == is false for images of different
    // formats.
    return QImage(QStringLiteral(":/game/") + name).convertToFormat(QImage::Format_RGB32);
}

QImage GroundImage() { return Picture(QStringLiteral("plocha.png")); }
QImage PlayerImage() { return Picture(QStringLiteral("pellet32.png")); }
QImage GoalImage() { return Picture(QStringLiteral("finish32.png")); }

QString GroundFile() { return LocalPath(GroundPicture); }
QString PlayerFile() { return LocalPath(PlayerPicture); }
QString GoalFile() { return LocalPath(GoalPicture); }

TBoxAnswers::TBoxAnswers(QStringList answers)
    : answers_(std::move(answers)), boxes_([this](QMessageBox *box) { Answer(box); })
{
}

void TBoxAnswers::Answer(QMessageBox *box)
{
    TSeenBox seen;
    seen.title = box->windowTitle();
    seen.text = box->text();
    seen.icon = box->icon();
    for (QAbstractButton *button : box->buttons())
        seen.buttons << button->text();
    if (box->defaultButton())
        seen.defaultButton = box->defaultButton()->text();
    this->seen << seen;
    // One answer is used up per box, even when no button bears its text; such a box gets Esc
    // below.
    const QString answer = answers_.isEmpty() ? QString() : answers_.takeFirst();
    for (QAbstractButton *button : box->buttons()) {
        if (button->text() == answer) {
            // The click is queued so that it runs after Answer() has returned; with the button as
            // context it is dropped if the button is gone by then.
            QTimer::singleShot(0, button, [button] { QTest::mouseClick(button, Qt::LeftButton); });
            return;
        }
    }
    QTimer::singleShot(0, box, [box] { QTest::keyClick(box, Qt::Key_Escape); });
}

TGame::TGame(bool withPictures) : oldCurrent_(QDir::currentPath())
{
    if (withPictures) {
        const auto shipped = [](const char *name) {
            QFile picture(QStringLiteral(":/game/") + QLatin1String(name));
            picture.open(QIODevice::ReadOnly);
            return picture.readAll();
        };
        WriteFile(dir.filePath(GroundFile()), shipped("plocha.png"));
        WriteFile(dir.filePath(PlayerFile()), shipped("pellet32.png"));
        WriteFile(dir.filePath(GoalFile()), shipped("finish32.png"));
    }
    // Must come before the form is built, so that relative picture names lead into this folder.
    QDir::setCurrent(dir.path());
    form = std::make_unique<TForm1>();
    form->show();
    form->activateWindow();
    if (!QTest::qWaitForWindowActive(form.get()))
        qWarning("window not active");
}

TGame::~TGame()
{
    TOpenDialog::SetAnswer({});
    // The form goes while its folder is still current. The folder is then left before `dir` is
    // destroyed, as Windows cannot remove a current folder.
    form.reset();
    QDir::setCurrent(oldCurrent_);
}

QString TGame::Level(const QString &name, const QByteArray &json) const
{
    WriteFile(dir.filePath(name), json);
    return dir.filePath(name);
}

QByteArray TGame::LevelJson(int columns, int rows, int startX, int startY, int goalX, int goalY, int energy)
{
    // Each arg() fills the lowest marker left, so energy, passed last, lands in %7 inside START.
    return QStringLiteral("{\"SIRKA\": %1, \"VYSKA\": %2,\n\"START\": {\"X\": %3, \"Y\": %4, \"E\": %7},\n"
                          "\"CIL\": {\"X\": %5, \"Y\": %6}}\n")
        .arg(columns).arg(rows).arg(startX).arg(startY).arg(goalX).arg(goalY).arg(energy)
        .toUtf8();
}

void TGame::Load(const QString &path)
{
    // The path is captured by value, as the answer stays set after Load returns, until it is
    // replaced or cleared.
    TOpenDialog::SetAnswer([path](QFileDialog &dialog) {
        dialog.selectFile(path);
        return int(QDialog::Accepted);
    });
    QTest::mouseClick(form->btnParse, Qt::LeftButton);
}

void TGame::LoadCancelled()
{
    TOpenDialog::SetAnswer([](QFileDialog &) { return int(QDialog::Rejected); });
    QTest::mouseClick(form->btnParse, Qt::LeftButton);
}

void TGame::Type(const QString &characters)
{
    for (const QChar c : characters)
        QTest::keyClick(form->windowHandle(), c.toLatin1());
}

QList<QVariant> TGame::State() const
{
    return {PlayerX, PlayerY, Energy, BoardWidth, BoardHeight, LoadCount, form->Label1->text(),
            form->Label1->grab().toImage(), form->grab(QRect(0, 44, 800, 706)).toImage()};
}

QImage TGame::Cell(int x, int y)
{
    return form->grab(QRect(CellLeft(x), CellTop(y), CellSize, CellSize)).toImage().convertToFormat(QImage::Format_RGB32);
}

bool TGame::CellShows(int x, int y, const QImage &picture)
{
    // Exact equality: one differing pixel or another size makes it false.
    return Cell(x, y) == picture;
}

int TGame::CellControls() const
{
    return int(form->findChildren<TImage *>().size());
}
