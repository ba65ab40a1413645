#include <QApplication>
#include <QFont>

#include "frm1/TForm1.h"

int main(int argc, char *argv[])
{
    // The window's positions and sizes are device pixels.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication application(argc, argv);
    // Where the form's font is missing, the face drawn after it stands in.
    QFont::insertSubstitution(QStringLiteral("Comic Sans MS"), QStringLiteral("Comic Neue"));
    TForm1 window;
    window.show();
    return application.exec();
}
