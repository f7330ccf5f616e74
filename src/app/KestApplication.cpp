// Start-up: single instance, splash, modules, main window, start-up files.
#include "app/KestApplication.h"

#include "app/CommandLineHelp.h"
#include "app/SettingsStore.h"
#include "app/SingleInstance.h"
#include "app/StartupFiles.h"
#include "app/ufrmMain.h"
#include "app/ufrmOpening.h"
#include "base/Folders.h"
#include "base/Icons.h"
#include "base/IniFile.h"
#include "base/MessageBox.h"
#include "base/StatusPanels.h"
#include "editor/DocumentLoad.h"
#include "print/BatchPrint.h"
#include "rlang/uDMSyn.h"
#include "rlang/uModDados.h"
#include "rbridge/DisplayChoice.h"

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <optional>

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

// kest-r --print-to-pdf OUT.pdf FILE: prints without a window and without an instance.
int runPrintToPdf(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "Usage: kest-r --print-to-pdf OUT.pdf FILE\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kest-R"));
    const QStringList arguments = QApplication::arguments();
    TdmSyn syn;
    // Read only: a running instance owns the data folder's restores and rewrites.
    IniFile ini(SettingsStore(dataFolder()).iniPath());
    ini.load();
    const KestSettings settings = readSettings(ini);
    QString error;
    if (!printFileToPdf(arguments.value(3), arguments.value(2), settings, syn, &error)) {
        std::fprintf(stderr, "kest-r: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}

} // namespace

int runKestR(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--print-to-pdf") == 0)
        return runPrintToPdf(argc, argv);
    if (const int printed = printInformationOption(argc, argv); printed >= 0)
        return printed;

    // Whoever holds the instance lock is the instance; every other start hands its files over.
    QString folderProblem;
    const QString socketPath = instanceSocketPath(&folderProblem);
    InstanceLock lock(socketPath);
    const auto tell = [](const QString& text) { std::fprintf(stderr, "%s\n", qPrintable(text)); };
    const auto role = [&](const QStringList& startupFiles) {
        if (socketPath.isEmpty()) {
            tell(folderProblem);
            return StartRole::Alone;
        }
        return claimOrHandOver(socketPath, lock, startupFiles, tell);
    };

    // A running instance takes the files and comes to the front; this process ends. Asked
    // before the GUI starts where the arguments allow: connecting to the display, and the font
    // set-up that Qt runs when it disconnects, would take most of the time of a second start.
    const bool optionsGiven = hasOptions(argc, argv);
    StartRole started = StartRole::First;
    if (!optionsGiven) {
        QCoreApplication handOver(argc, argv);
        started = role(startupFilesOf(QCoreApplication::arguments()));
        if (started == StartRole::HandedOver)
            return 0;
    }

    if (const QByteArray platform = qtPlatformForSession(QProcessEnvironment::systemEnvironment()); !platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform); // XWayland: the R consoles are X clients
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kest-R"));
    QApplication::setApplicationVersion(QStringLiteral(KEST_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("kest-r"));

    const QStringList startupFiles = startupFilesOf(QApplication::arguments());
    if (optionsGiven) {
        started = role(startupFiles);
        if (started == StartRole::HandedOver)
            return 0;
    }
    // The named files are read on a thread of their own while the windows are built.
    QStringList startupPaths;
    for (const QString& entry : startupFiles)
        startupPaths.append(splitStartupEntry(entry).path);
    std::optional<DocumentPreloads> preloads(std::in_place, startupPaths);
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
    main.setStatusText(StatusPanel::HotKeys, QString());
    // Listening only now: a second start meanwhile waits for the lock's holder instead of having
    // its files acknowledged before there is a window to open them in.
    InstanceServer server;
    server.onOpenEntry = [&main](const QString& entry) { main.openStartupEntry(entry); };
    server.onRestore = [&main] { main.bringToFront(); };
    if (started == StartRole::First && !server.listen(socketPath))
        tell(QStringLiteral("Kest-R cannot listen on %1; a second start will not find this one.").arg(socketPath));

    main.show();
    for (const QString& entry : std::as_const(startupFiles))
        main.openStartupEntry(entry);
    preloads.reset(); // what no document took
    splash.close();
    return QApplication::exec();
}

} // namespace kest
