// The fixed texts of the project commands, in the message form of ShowMessageBox ("\r" between
// lines, "\r\r" before the sentence about a path), shared by the tree's commands and kest-kps.
#pragma once

#include <QString>

namespace kest::projectmessages {

QString fileNotFound(const QString& path);
QString projectChanged(const QString& projectFileName);
QString noProjectOpen();
QString fileAlreadyInProject(const QString& path);
QString noGroupForFile(const QString& path);
QString overwriteFile(const QString& path);
QString groupNameExists(const QString& name);
QString fileNotFoundIgnore(const QString& path);
QString fileOccursTwiceInProject(const QString& path);
QString fileOccursTwiceInGroup(const QString& path);
QString moveFailed();
QString confirmDeleteProject(const QString& projectFileName);

} // namespace kest::projectmessages
