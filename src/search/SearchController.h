// SearchController: the frame's "Search in files" command, its results window in the bottom
// panel, and the line filter — over a narrow host.
#pragma once

#include "search/SearchEngine.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QLineEdit;
class QMainWindow;

namespace kest {

struct KestSettings;
class SearchResultsPanel;
class TfrmEditor;
class TfrmSearchInFiles;
class TfrmSearchResults;

class SearchHost {
public:
    virtual ~SearchHost() = default;
    virtual QWidget* dialogParent() = 0;
    // The options and histories the search keeps in the settings.
    virtual KestSettings& settings() = 0;
    // The document windows from the least recently activated to the active one.
    virtual QList<TfrmEditor*> documentsByActivation() const = 0;
    virtual TfrmEditor* activeDocument() const = 0;
    virtual void openFileAtLine(const QString& path, int line) = 0;
    virtual void showDocument(TfrmEditor* document) = 0;
    // The frame's New command; the new document is active afterwards.
    virtual void newDocument() = 0;
};

class SearchController : public QObject {
    Q_OBJECT
public:
    // Installs the bottom panel below the frame's central widget.
    SearchController(SearchHost& host, QMainWindow* frame);
    ~SearchController() override;

    // The whole command: dialog, then the search into the results window.
    void searchInFiles();
    // Runs the search the dialog describes (tests use it with a dialog they filled).
    void runFromDialog(TfrmSearchInFiles& dialog);
    // Opens what a report line points at and selects the line.
    void openMatch(const QString& path, int line);
    // The line filter with the text of filterBox.
    void runLineFilter(QLineEdit* filterBox);

    SearchResultsPanel* panel() const { return m_panel; }
    // Null until the first search.
    TfrmSearchResults* results() const { return m_results; }

    // Tests fill the dialog in the user's place; returns whether to search (OK).
    using DialogHook = std::function<bool(TfrmSearchInFiles& dialog)>;
    void setDialogHook(DialogHook hook) { m_dialogHook = std::move(hook); }

signals:
    void searchFinished();

private:
    void prepareDialog(TfrmSearchInFiles& dialog) const;
    void finish(const SearchOutcome& outcome);

    SearchHost& m_host;
    SearchResultsPanel* m_panel = nullptr;
    TfrmSearchResults* m_results = nullptr;
    DialogHook m_dialogHook;
    // Kept for the session, not in the settings.
    bool m_regularExpression = false;
    bool m_wholeWords = false;
    bool m_caseSensitive = false;
    bool m_busyCursor = false;
};

} // namespace kest
