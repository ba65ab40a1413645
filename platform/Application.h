#pragma once

#include <QIcon>
#include <QString>

// The title of message boxes and error reports: the executable's file name
// without its extension, as the application's title is never set.
QString ApplicationTitle();

// The program's own icon in all its sizes.
QIcon ApplicationIcon();
