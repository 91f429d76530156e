#include "ChangeDirectory.h"
#include "CliOptions.h"
#include "CommandLine.h"
#include "Dialogs.h"
#include "Exception.h"
#include "FileRoutines.h"
#include "FolderReadAhead.h"
#include "FreedMemory.h"
#include "NoDisplay.h"
#include "PaintTrace.h"
#include "Tamvolo1.h"
#include "Tamvolo2.h"
#include "Translations.h"

#include <QApplication>
#include <QIcon>
#include <QLocale>
#include <cstdio>
#include <optional>

namespace {

// The panes take the process's current directory as they are created, so
// entering the folder first opens the window there. A folder that cannot be
// entered is reported, and the window opens where the program was started.
void EnterStartFolder(const std::string& folder) {
    if (folder.empty())
        return;
    try {
        tamvolo::ChangeDirectory(folder);
    } catch (const tamvolo::Exception& e) {
        tamvolo::Dialogs().ShowException(
            QCoreApplication::translate("tamvolo::main", "Cannot open %1: %2")
                .arg(tamvolo::DisplayFileName(folder), e.Message()));
    }
}

} // namespace

int main(int argc, char* argv[]) {
    // Decided before any GUI object exists: the command line must run where
    // there is no display at all.
    if (tamvolo::cli::WantsCommandLine(argc, argv))
        return tamvolo::cli::RunCommandLine(argc, argv);
    const std::string startFolder = tamvolo::cli::WindowFolder(argc, argv);
    // Over ssh or on a console: one line that says what to do, not Qt's abort.
    if (const std::string reason = tamvolo::cli::MissingDisplayReason(); !reason.empty()) {
        std::fputs(tamvolo::cli::NoDisplayLine(reason).c_str(), stderr);
        return 2;
    }
    tamvolo::ShareOneHeapAcrossThreads();
    // Read while the toolkit starts and the window is built; the folder
    // pane takes the read when the window opens in this folder.
    tamvolo::TFolderReadAhead startRead(startFolder.empty() ? std::string(".") : startFolder);
    std::optional<tamvolo::cli::TDisplayFailureGuard> displayGuard{std::in_place};
    QApplication app(argc, argv);
    displayGuard.reset();
    QApplication::setApplicationName(QStringLiteral("Tamvolo"));
    tamvolo::InstallTranslations(QLocale::system());
    // No display name: Qt would append it to every window title ("Error - Tamvolo").
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.tamvolo"));
    // Registered here already: the window takes the application's icon as it is created.
    Q_INIT_RESOURCE(tamvolo);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/tamvolo/icons/tamvolo.svg")));
    EnterStartFolder(startFolder);

    auto* mainWindow = new tamvolo::TMainWindow(nullptr, &startRead);
    tamvolo::AboutBox = new tamvolo::TAboutBox(mainWindow);
    tamvolo::InstallPaintTraceFromEnvironment(mainWindow);
    mainWindow->show();
    const int result = QApplication::exec();
    delete mainWindow;
    return result;
}
