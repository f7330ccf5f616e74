// TfrmSearchResults: the "Search results" tool window — the report in a plain text view, docked
// in the frame's bottom panel panSearchResults or floating on its own; a strip above the view
// shows a running search's progress and its Stop button.
#pragma once

#include "search/SearchRunner.h"

#include <QWidget>

#include <functional>

class QLabel;
class QMainWindow;
class QSplitter;
class QTimer;
class QToolButton;
class QsciScintilla;

namespace kest {

// The bottom panel and its splitter. The panel is shown while the docked results window is;
// the splitter's handle is enabled only then.
class SearchResultsPanel : public QWidget {
    Q_OBJECT
public:
    // Puts the frame's central widget above the panel, in the vertical splitter splBottom.
    static SearchResultsPanel* install(QMainWindow* frame);

    QSplitter* splitter() const { return m_splitter; }
    // Docked: at least 20 pixels high, 110 to begin with. Otherwise out of the way.
    void holdDocked(bool docked);

private:
    explicit SearchResultsPanel(QSplitter* splitter);
    QSplitter* m_splitter;
};

class TfrmSearchResults : public QWidget {
    Q_OBJECT
public:
    explicit TfrmSearchResults(SearchResultsPanel* panel);

    QsciScintilla* synSearchResults() const { return m_view; }
    QToolButton* stopButton() const { return m_stop; }
    QToolButton* floatButton() const { return m_float; }
    QLabel* progressLabel() const { return m_progress; }
    // The report as the view holds it.
    QString reportText() const;

    // Shows the window docked in the panel (floating windows come back).
    void dock();
    void undock();
    bool isDocked() const { return m_docked; }
    void closeResults();

    // Runs a search into the cleared view: the report is added as it comes, the strip shows the
    // files searched and offers Stop (or Escape in the view).
    void runSearch(SearchRequest request);
    bool isSearching() const { return m_runner->isRunning(); }
    void cancelSearch();
    SearchRunner* runner() const { return m_runner; }

    // A double click on a report line: its target; selectLine afterwards either way.
    std::function<void(const QString& path, int line)> onOpenMatch;
    std::function<void()> onAfterDoubleClick;

signals:
    void searchFinished(const kest::SearchOutcome& outcome);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void flushReport();
    void finish(const SearchOutcome& outcome);
    void doubleClicked(int line);
    void paintCaretLine();

    SearchResultsPanel* m_panel;
    QsciScintilla* m_view = nullptr;
    QWidget* m_strip = nullptr;
    QLabel* m_progress = nullptr;
    QToolButton* m_stop = nullptr;
    QToolButton* m_float = nullptr;
    QToolButton* m_close = nullptr;
    SearchRunner* m_runner = nullptr;
    QTimer* m_flushTimer = nullptr;
    bool m_docked = true;
    bool m_endsWithBreak = false;
    int m_caretLine = -1;
    long m_caretLineStart = 0;
    long m_caretLineLength = 0;
};

} // namespace kest
