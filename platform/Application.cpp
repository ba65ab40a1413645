#include "Application.h"

#include <QCoreApplication>
#include <QFileInfo>

void PrepareApplication()
{
#ifdef Q_OS_WIN
    // The manifest declares the program not DPI-aware, so the system
    // stretches the window; Qt would declare it aware on its own, and the
    // system would no longer stretch it.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "windows:dpiawareness=0");
#endif
}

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
