#pragma once

#include "platform/Form.h"
#include "platform/OpenDialog.h"
#include "ui_TForm1.h"

// The game's one window: the load button, the energy label and the board.
class TForm1 : public TForm, public Ui_TForm1 {
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    TOpenDialog OpenDialog1;

    // Writes the energy caption to Label1.
    void ShowEnergy();

    void FormCreate(QObject *Sender);
    void FormKeyPress(QObject *Sender, QChar Key);
    void btnParseClick(QObject *Sender);
};

extern TForm1 *Form1;
