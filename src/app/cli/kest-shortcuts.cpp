// Writes the shortcut list of the help documents from the program's own commands; the build
// runs it, so the list never drifts from the key table and the command tables.
// Usage: kest-shortcuts OUTPUT
#include "app/SettingsStore.h"
#include "app/ShortcutList.h"
#include "app/ufrmMain.h"
#include "rlang/uDMSyn.h"

#include <QApplication>
#include <QSaveFile>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv)
{
    // No window shows: the commands only need to exist.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: kest-shortcuts OUTPUT\n");
        return 2;
    }
    // Fresh settings: the list shows the defaults, never the builder's own choices.
    QTemporaryDir config;
    kest::SettingsStore store(config.filePath("Kest"));
    kest::TdmSyn syn;
    kest::TfrmKestMain frame(store, syn);
    syn.StartupDone = true;
    frame.show();
    const QString text = kest::shortcutListText(frame);

    QSaveFile out(arguments[1]);
    if (!out.open(QIODevice::WriteOnly) || out.write(text.toUtf8()) < 0 || !out.commit()) {
        std::fprintf(stderr, "kest-shortcuts: cannot write %s\n", qPrintable(arguments[1]));
        return 1;
    }
    return 0;
}
