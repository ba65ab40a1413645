#include "Application.h"

#include <QCoreApplication>
#include <QFileInfo>

QString ApplicationTitle()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

QIcon ApplicationIcon()
{
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/grubbo-%1.png").arg(size), QSize(size, size));
    return icon;
}
