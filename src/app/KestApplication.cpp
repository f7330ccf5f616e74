// Start-up: single instance, splash, modules, main window, start-up files.
#include "app/KestApplication.h"

#include "app/SettingsStore.h"
#include "app/SingleInstance.h"
#include "app/StartupFiles.h"
#include "app/ufrmMain.h"
#include "app/ufrmOpening.h"
#include "base/Folders.h"
#include "base/Icons.h"
#include "base/MessageBox.h"
#include "rlang/uDMSyn.h"
#include "rlang/uModDados.h"

#include <QApplication>
#include <QDir>

namespace kest {
namespace {

QStringList startupFilesOf(QStringList arguments)
{
    arguments.removeFirst();
    QStringList startupFiles;
    ParseCommandLine(arguments, QDir::currentPath(), startupFiles);
    return startupFiles;
}

// Qt's own options (-platform, -style, ...) are taken out of the arguments only by QApplication.
bool hasOptions(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] == '-')
            return true;
    return false;
}

} // namespace

int runKestR(int argc, char** argv)
{
    // A running instance takes the files and comes to the front; this process ends. Asked
    // before the GUI starts where the arguments allow: connecting to the display, and the font
    // set-up that Qt runs when it disconnects, would take most of the time of a second start.
    const bool optionsGiven = hasOptions(argc, argv);
    if (!optionsGiven) {
        QCoreApplication handOver(argc, argv);
        if (handOverToRunningInstance(startupFilesOf(QCoreApplication::arguments())))
            return 0;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kest-R"));
    QApplication::setApplicationVersion(QStringLiteral(KEST_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("kest-r"));

    const QStringList startupFiles = startupFilesOf(QApplication::arguments());
    if (optionsGiven && handOverToRunningInstance(startupFiles))
        return 0;
    InstanceServer server;
    if (!server.listen()) {
        if (handOverToRunningInstance(startupFiles))
            return 0;
    }

    const QString bitmap = installFolder() + "res/Kest-R_Logo.bmp";
    TfrmOpening splash(bitmap);
    if (!splash.loaded()) {
        ShowMessageBox(bitmap + "\r\r" + "File not found!" + "\r" + "Please, reinstall the Kest-R program.",
                       MessageKind::Error);
        return 1;
    }
    splash.show();
    splash.setProgress(1);
    setUpIconTheme();
    QApplication::setWindowIcon(QIcon(installFolder() + "res/Kest-R.png"));
    splash.setProgress(2);
    // The title "Kest-R" (not a display name, which Qt would append to every window title).
    splash.setProgress(3);
    TdmSyn syn;
    TmodDados data;
    splash.setProgress(4);
    splash.setProgress(5);

    if (!startupFiles.isEmpty())
        syn.StartupDone = true;

    SettingsStore store(dataFolder());
    TfrmKestMain main(store, syn);
    main.setStatusText(3, QString());
    server.onOpenEntry = [&main](const QString& entry) { main.openStartupEntry(entry); };
    server.onRestore = [&main] { main.bringToFront(); };

    main.show();
    for (const QString& entry : std::as_const(startupFiles))
        main.openStartupEntry(entry);
    splash.close();
    return QApplication::exec();
}

} // namespace kest
