#include "Form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QWindow>
#include <algorithm>

namespace {
// Where the frame goes to lie within `available`: up and left just as far
// as needed, never above or left of it.
QPoint PositionOnScreen(const QRect &frame, const QRect &available)
{
    return {std::max(available.left(), std::min(frame.left(), available.right() + 1 - frame.width())),
            std::max(available.top(), std::min(frame.top(), available.bottom() + 1 - frame.height()))};
}
} // namespace

TForm::TForm(QWidget *parent) : QWidget(parent)
{
    qApp->installEventFilter(this);
}

TForm::~TForm()
{
    qApp->removeEventFilter(this);
}

void TForm::setVisible(bool visible)
{
    QWidget::setVisible(visible);
    // Only now are the window's frame and position its platform's.
    if (visible)
        KeepOnScreen();
}

bool TForm::event(QEvent *event)
{
    const bool done = QWidget::event(event);
    if (placed_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        KeepOnScreen();
    return done;
}

void TForm::KeepOnScreen()
{
    QWindow *window = windowHandle();
    if (!isWindow() || !window || !isVisible())
        return;
    const QMargins margins = window->frameMargins();
    if (placed_ && margins == placedMargins_)
        return;
    placed_ = true;
    placedMargins_ = margins;
    QScreen *screen = window->screen();
    if (QScreen *designed = QGuiApplication::screenAt(pos()))
        screen = designed;
    const QRect frame = frameGeometry();
    const QPoint place = PositionOnScreen(frame, screen->availableGeometry());
    // A window that fits stays exactly where its platform put it.
    if (place != frame.topLeft())
        window->setFramePosition(place);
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
