// The fixed texts of the project commands.
#include "project/ProjectMessages.h"

namespace kest::projectmessages {
namespace {
// Builds the message texts of the project commands. Those about a file, project or group go
// through aboutPath(), which puts the name first, then a blank line made of two CRs, then the
// sentence: a.cpp gives "a.cpp\r\rFile not found!".
QString aboutPath(const QString& path, const char* sentence)
{
    // The name is joined on and not put into a format string, so a percent sign in it stays as it
    // is. The sentence is read as Latin-1, one character a byte.
    return path + QStringLiteral("\r\r") + QLatin1String(sentence);
}
} // namespace

QString fileNotFound(const QString& path) { return aboutPath(path, "File not found!"); }

QString projectChanged(const QString& projectFileName)
{
    return aboutPath(projectFileName, "This project was changed!\rDo you like to save the changes?");
}

QString noProjectOpen() { return QStringLiteral("It is necessary first open or create a project!"); }

QString fileAlreadyInProject(const QString& path)
{
    return aboutPath(path, "The file above already exists in the active project!");
}

QString noGroupForFile(const QString& path)
{
    // The adjacent literals join into one sentence argument; the single CRs inside it only start
    // new lines.
    return aboutPath(path, "No group was selected to this task!\r"
                           "So, is not possible to add the file above because not exists a Generic group*.\r"
                           "Would you like to do this now?");
}

QString overwriteFile(const QString& path) { return aboutPath(path, "Ok to overwrite this file?"); }

QString groupNameExists(const QString& name)
{
    // A group name takes the place of the path here and gets the same layout.
    return aboutPath(name, "A group with this name already exists in this project!");
}

QString fileNotFoundIgnore(const QString& path) { return aboutPath(path, "File above was not found!\rIgnore?"); }

QString fileOccursTwiceInProject(const QString& path)
{
    return aboutPath(path, "The file above occurs more than a time in the project!");
}

QString fileOccursTwiceInGroup(const QString& path)
{
    return aboutPath(path, "The file above occurs more than a time in this group!");
}

// Has no path to show, so it carries its own double CR instead of using aboutPath().
QString moveFailed() { return QStringLiteral("Last task not done with success!\r\rPlease, repeat it."); }

QString confirmDeleteProject(const QString& projectFileName)
{
    return aboutPath(projectFileName, "Confirm delection of the current project?");
}

} // namespace kest::projectmessages
