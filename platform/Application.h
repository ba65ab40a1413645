#pragma once

#include <QIcon>
#include <QString>

// Before the application object: the form's pixels are stretched with the
// desktop's scale, by Qt on Linux and by the system on Windows.
void PrepareApplication();

// The title of message boxes and error reports: the executable's file name
// without its extension, as the application's title is never set.
QString ApplicationTitle();

// The program's own icon in all its sizes.
QIcon ApplicationIcon();
