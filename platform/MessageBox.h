#pragma once

#include <QString>

class QMessageBox;
class QWidget;

// Runs a box of the program modally, wide enough for its title and its
// text; returns the button that closed it.
int ExecuteBox(QMessageBox &box);

// A modal box with the text and one default "OK" button; returns when the
// user has closed it.
void ShowMessage(QWidget *owner, const QString &text);
