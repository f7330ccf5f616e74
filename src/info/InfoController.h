// InfoController: the ASCII chart, the Web menu, the Help menu's documents and the About box,
// over a narrow host.
#pragma once

#include "commands/MenuTable.h"

#include <QList>
#include <QObject>

class QMenu;
class QWidget;

namespace kest {

class CommandRegistry;
class TfrmEditor;
struct KestSettings;

class InfoHost {
public:
    virtual ~InfoHost() = default;
    virtual TfrmEditor* activeDocument() const = 0;
    virtual QList<TfrmEditor*> documents() const = 0;
    virtual QWidget* dialogParent() = 0;
    virtual KestSettings& settings() = 0;
    // Opens a file below the install folder as a document, or says it is missing.
    virtual void openInstallFile(const QString& relativePath) = 0;
};

class InfoController : public QObject {
    Q_OBJECT
public:
    InfoController(CommandRegistry& commands, InfoHost& host, QWidget* menuParent);

    QMenu* webMenu() const { return m_webMenu; }
    QMenu* helpMenu() const { return m_helpMenu; }
    static const MenuItem& webMenuTable();
    static const MenuItem& helpMenuTable();

private:
    void showAsciiChart();
    void openWebLink(const QString& command);
    void openHelpDocument(const QString& command);
    void openSiteDocument(const QString& command);
    void showAbout();

    InfoHost& m_host;
    QString m_pendingInsert;
    QMenu* m_webMenu = nullptr;
    QMenu* m_helpMenu = nullptr;
};

} // namespace kest
