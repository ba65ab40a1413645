#pragma once

#include <QMargins>
#include <QWidget>

class QAbstractButton;

// A main window as level games know it: with key preview on, every typed
// character reaches KeyPress before the focused control, and Esc clicks the
// cancel button. Its whole frame is kept on the screen.
class TForm : public QWidget {
    Q_OBJECT
public:
    explicit TForm(QWidget *parent = nullptr);
    ~TForm() override;

    bool KeyPreview() const { return keyPreview_; }
    void SetKeyPreview(bool on) { keyPreview_ = on; }
    void SetCancelButton(QAbstractButton *button) { cancelButton_ = button; }

    void setVisible(bool visible) override;

signals:
    // One typed character, as the keyboard layout produced it.
    void KeyPress(QObject *sender, QChar key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    // Keeps the whole frame on the screen; the frame's size is known only
    // once the window manager has framed the window.
    void KeepOnScreen();
    QMargins placedMargins_;
    bool placed_ = false;

    bool keyPreview_ = false;
    // An Esc clicks on its release only if it went down in this window, so
    // an Esc that closed a box or the dialog does not click.
    bool escapeArmed_ = false;
    QAbstractButton *cancelButton_ = nullptr;
};
