/*
 * Asks in a modal box whether to return to the caller or end the process.
 */
#include "ErrorReport.h"

#include <QMessageBox>
#include <cstdio>
#include <cstdlib>

#include "Application.h"
#include "MessageBox.h"

void ShowErrorReport(QWidget *owner, const QString &message)
{
    QString text = message;
    if (!text.endsWith(u'.'))
        text += u'.';
    text += QStringLiteral("\n\nPress OK to ignore and risk data corruption.\nPress Abort to kill the program.");
    QMessageBox box(QMessageBox::Critical, ApplicationTitle(), text, QMessageBox::Ok | QMessageBox::Abort, owner);
    box.setDefaultButton(QMessageBox::Ok);
    // Esc or closing the box counts as OK.
    box.setEscapeButton(QMessageBox::Ok);
    if (ExecuteBox(box) == QMessageBox::Abort) {
        // _Exit skips destructors and exit handlers, so buffered output is written first.
        std::fflush(nullptr);
        std::_Exit(0);
    }
}
