#include "Form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>

TForm::TForm(QWidget *parent) : QWidget(parent)
{
    qApp->installEventFilter(this);
}

TForm::~TForm()
{
    qApp->removeEventFilter(this);
}

bool TForm::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return false;
    // A key is offered to the focused control and then to its parents; take
    // it once, at the control of this window that has (or last had) the
    // focus. A box the handler opens does not change that control.
    QWidget *focus = focusWidget();
    if (watched != (focus ? focus : this))
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const bool plainEscape = key->key() == Qt::Key_Escape && !key->isAutoRepeat();
    if (type == QEvent::KeyRelease) {
        if (plainEscape && escapeArmed_) {
            escapeArmed_ = false;
            if (cancelButton_)
                cancelButton_->click();
        }
        return false;
    }
    if (plainEscape)
        escapeArmed_ = key->modifiers() == Qt::NoModifier;
    if (keyPreview_) {
        for (const QChar c : key->text())
            emit KeyPress(this, c);
    }
    return false;
}
