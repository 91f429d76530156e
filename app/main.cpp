#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tamvolo"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Tamvolo"));
    window.resize(557, 366);
    window.show();
    return QApplication::exec();
}
