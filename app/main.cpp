#include "Tamvolo1.h"
#include "Tamvolo2.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tamvolo"));
    // No display name: Qt would append it to every window title ("Error - Tamvolo").
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Tamvolo"));
    // Registered here already: the window takes the application's icon as it is created.
    Q_INIT_RESOURCE(tamvolo);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/tamvolo/icons/tamvolo.svg")));

    auto* mainWindow = new tamvolo::TMainWindow;
    tamvolo::AboutBox = new tamvolo::TAboutBox(mainWindow);
    mainWindow->show();
    const int result = QApplication::exec();
    delete mainWindow;
    return result;
}
