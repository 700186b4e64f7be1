#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quirewright"));
    QApplication::setOrganizationName(QStringLiteral("Quirewright"));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Quirewright"));
    window.resize(1000, 700);
    window.show();
    return application.exec();
}
