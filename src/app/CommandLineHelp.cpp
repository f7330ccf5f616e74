// --version and --help.
#include "app/CommandLineHelp.h"

#include <QFileInfo>

#include <cstdio>

namespace kest {

// Answers the version and help options with text on standard output. printInformationOption turns
// the raw argv into strings, asks informationOption which option was given, and prints what
// versionText or usageText builds. It works from argc and argv alone, so it needs no application
// object and can run before one is created.
std::optional<InformationOption> informationOption(const QStringList& arguments)
{
    // Every position is looked at, also those after file names. The order of the arguments
    // decides: "model.R -h -v" gives Help.
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("--version") || argument == QLatin1String("-v"))
            return InformationOption::Version;
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            return InformationOption::Help;
    }
    return std::nullopt;
}

QString versionText()
{
    // The two-argument form of arg fills both places in one pass, so a "%2" inside the first text
    // would not be replaced.
    return QStringLiteral("Kest-R %1\nBuilt with Qt %2\n").arg(QStringLiteral(KEST_VERSION), QStringLiteral(QT_VERSION_STR));
}

QString usageText(const QString& program)
{
    // One arg call replaces every %1, so the program name appears in both usage forms and in both
    // examples. A literal percent sign followed by a digit added to this text would be taken as a
    // place marker.
    return QStringLiteral(
               "Usage: %1 [OPTION]... [FILE [lin=N]]...\n"
               "  or:  %1 --print-to-pdf OUT.pdf FILE\n"
               "A script editor for the R language.\n"
               "\n"
               "Opens each FILE in a document window; a running Kest-R takes the files and comes to the front.\n"
               "  FILE         a path, absolute or relative to the current folder; a name of nothing that\n"
               "               exists opens a new document under that name\n"
               "  PATTERN      a wildcard pattern (* and ?, quoted so the shell leaves it alone) opens every\n"
               "               file it matches: %1 'scripts/*.R'\n"
               "  lin=N        after a FILE: put the caret on line N of it: %1 model.R lin=120\n"
               "\n"
               "Options:\n"
               "  -h, --help     print this help and exit\n"
               "  -v, --version  print the version and exit\n"
               "  --print-to-pdf OUT.pdf FILE\n"
               "                 print FILE as Kest-R prints it into OUT.pdf, without a window, and exit\n"
               "  Qt's options (-platform, -style, ...) are taken as well.\n"
               "\n"
               "Settings: the Kest folder of the user's configuration folder (~/.config/Kest).\n")
        .arg(program);
}

int printInformationOption(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const std::optional<InformationOption> option = informationOption(arguments);
    // -1 cannot be confused with the 0 returned after printing, so the caller can use any other
    // result as the exit code.
    if (!option)
        return -1;
    // argv may be empty, hence the fixed name. Otherwise the folder is cut off: "/usr/bin/kest-r"
    // shows as "kest-r".
    const QString program = argc > 0 ? QFileInfo(QString::fromLocal8Bit(argv[0])).fileName() : QStringLiteral("kest-r");
    const QString text = *option == InformationOption::Version ? versionText() : usageText(program);
    // The converted bytes are a temporary that lives until fputs returns, so the pointer must not
    // be kept beyond this statement.
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
    return 0;
}

} // namespace kest
