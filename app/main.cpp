#include <QApplication>
#include <QFont>

#include "frm1/TForm1.h"
#include "platform/Application.h"

int main(int argc, char *argv[])
{
    PrepareApplication();
    QApplication application(argc, argv);
    // Where the form's font is missing, the face drawn after it stands in.
    QFont::insertSubstitution(QStringLiteral("Comic Sans MS"), QStringLiteral("Comic Neue"));
    TForm1 window;
    window.show();
    return application.exec();
}
