// The floor of the game's start-up: a bare window with a button and a label.
#include <QApplication>
#include <QLabel>
#include <QPushButton>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.resize(800, 750);
    auto *button = new QPushButton(QStringLiteral("Načíst zadání"), &window);
    button->setGeometry(536, 2, 168, 40);
    new QLabel(&window);
    window.show();
    return application.exec();
}
