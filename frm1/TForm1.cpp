/*
 * Turns button clicks and key presses into loads and steps of a game whose state lives outside the
 * window. A click picks a file, parses it, resets position and energy and builds a new board on
 * the form; a key becomes a step that may change the energy shown. Both handlers run their work
 * through Guarded.
 */
#include "TForm1.h"

#include "assignment/AssignmentText.h"
#include "game/GameState.h"
#include "game/Moves.h"
#include "platform/Application.h"
#include "platform/ErrorReport.h"
#include "platform/MessageBox.h"

TForm1 *Form1 = nullptr;

TForm1::TForm1(QWidget *parent) : TForm(parent), OpenDialog1(this)
{
    // Handlers reach the window through Form1 from its creation on.
    Form1 = this;
    setupUi(this);
    // A .ui font has no pixel size; the form was laid out for characters
    // 23 pixels high, on the window and on the button alike.
    const int pixels = property("fontPixelSize").toInt();
    // The casts give the braced list a single element type, which the loop needs to compile.
    for (QWidget *widget : {static_cast<QWidget *>(this), static_cast<QWidget *>(btnParse)}) {
        QFont font = widget->font();
        font.setPixelSize(pixels);
        widget->setFont(font);
    }
    OpenDialog1.Filter = property("openDialog1Filter").toString();
    setWindowIcon(ApplicationIcon());
    SetCancelButton(btnParse);
    connect(btnParse, &QPushButton::clicked, this, [this] { btnParseClick(btnParse); });
    connect(this, &TForm::KeyPress, this, &TForm1::FormKeyPress);
    btnParse->setFocus();
    FormCreate(this);
}

TForm1::~TForm1()
{
    // The cells die with the window.
    ResetGameState();
    Form1 = nullptr;
}

void TForm1::FormCreate(QObject *)
{
    SetKeyPreview(true);
}

void TForm1::ShowEnergy()
{
    Label1->setText(EnergyCaption(Energy));
    Label1->adjustSize();
}

void TForm1::btnParseClick(QObject *)
{
    Guarded(this, [this] {
        // Emptied before the dialog opens, so cancelling leaves the old document without members
        // while board and energy stand.
        if (LoadCount > 0 && LastDocument)
            LastDocument->Clear();
        if (!OpenDialog1.Execute()) {
            ShowMessage(this, QStringLiteral("Zvolte správný prosím soubor se zadáním"));
            return;
        }
        const std::string text = ReadAssignmentText(PathForReading(OpenDialog1.FileName));
        // Reset only after the read, so a read that throws leaves position and energy as they
        // were.
        PlayerX = PlayerY = Energy = 0;
        TParseResult parse = ParseAssignment(text);
        if (!parse.ok)
            ShowMessage(this, QStringLiteral("Error finding path!"));
        // Without a parsed document the earlier one stays in LastDocument.
        if (parse.parsed)
            LastDocument = std::move(parse.document);
        SetBoardSize(parse.assignment);
        Energy = parse.assignment.StartEnergy;
        ShowEnergy();
        HideBoard();
        BuildBoard(this, parse.assignment);
        ++LoadCount;
    });
}

void TForm1::FormKeyPress(QObject *, QChar Key)
{
    Guarded(this, [this, Key] {
        // Other keys return here, so at zero energy only step keys bring the message again.
        const std::optional<TStep> step = StepForKey(Key.unicode());
        if (!step)
            return;
        MovePlayer(step->dx, step->dy);
        ShowEnergy();
        if (Energy == 0)
            ShowMessage(this, QStringLiteral("game over."));
    });
}
