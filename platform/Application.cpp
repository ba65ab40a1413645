#include "Application.h"

#include <QCoreApplication>
#include <QFileInfo>

QString ApplicationTitle()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

QIcon ApplicationIcon()
{
    // Decoding the six sizes costs more than building the whole window; the
    // icon never changes, so it is made once.
    static const QIcon icon = [] {
        QIcon sizes;
        for (const int size : {16, 32, 48, 64, 128, 256})
            sizes.addFile(QStringLiteral(":/icons/grubbo-%1.png").arg(size), QSize(size, size));
        return sizes;
    }();
    return icon;
}
