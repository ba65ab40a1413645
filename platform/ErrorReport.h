#pragma once

#include <QString>
#include <exception>

class QWidget;

// The default error report: the error's message with "OK" to go on and
// "Abort" to end the program at once with exit code 0.
void ShowErrorReport(QWidget *owner, const QString &message);

// Runs an event handler. Qt must never see an exception leave a slot, so an
// error ends the handler where it happened and goes to the error report;
// the program then goes on with the state the handler reached.
template <typename THandler>
void Guarded(QWidget *owner, THandler &&handler)
{
    try {
        handler();
    } catch (const std::exception &error) {
        ShowErrorReport(owner, QString::fromUtf8(error.what()));
    } catch (...) {
        ShowErrorReport(owner, QStringLiteral("Unknown error"));
    }
}
