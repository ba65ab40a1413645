#include "MessageBox.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>

#include "Application.h"

int ExecuteBox(QMessageBox &box)
{
    // Qt sizes a box for its text and buttons alone, and the window manager
    // then cuts the title short: leave room for the title, in a bold face
    // as title bars draw it, beside the frame's icon and buttons.
    QFont bold = box.font();
    bold.setBold(true);
    const QFontMetrics title(bold);
    const int width = title.horizontalAdvance(box.windowTitle()) + 10 * title.height();
    if (auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
        // The text stands right of the icon's column, which stays when
        // there is no icon; without one, the text is centred in the box.
        const int right = box.layout()->contentsMargins().right();
        const int left = box.sizeHint().width() - label->sizeHint().width() - right;
        if (box.icon() == QMessageBox::NoIcon) {
            label->setAlignment(Qt::AlignCenter);
            label->setContentsMargins(0, 0, left - right, 0);
        }
        // A minimum of its own would stop the label from wrapping a long text.
        if (width > box.sizeHint().width())
            label->setMinimumWidth(width - left - right);
    }
    return box.exec();
}

void ShowMessage(QWidget *owner, const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, ApplicationTitle(), text, QMessageBox::Ok, owner);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    ExecuteBox(box);
}
