#include <QApplication>
#include <QFont>

#include "frm1/TForm1.h"

int main(int argc, char *argv[])
{
    // The window's positions and sizes are device pixels.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
#ifdef Q_OS_WIN
    // The manifest declares the program not DPI-aware; Qt would declare it
    // aware on its own, so the system could no longer stretch the window.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "windows:dpiawareness=0");
#endif
    QApplication application(argc, argv);
    // Where the form's font is missing, the face drawn after it stands in.
    QFont::insertSubstitution(QStringLiteral("Comic Sans MS"), QStringLiteral("Comic Neue"));
    TForm1 window;
    window.show();
    return application.exec();
}
