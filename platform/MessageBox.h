#pragma once

#include <QString>

class QWidget;

// A modal box with the text and one default "OK" button; returns when the
// user has closed it.
void ShowMessage(QWidget *owner, const QString &text);
