// ParameterTipProposal: the parameter tip of one editor view — trigger, lookup in the tip table
// and in a running R session, the call tip with the current parameter marked, the status panels.
#pragma once

#include "platform/TipServer.h"
#include "rlang/ParameterTips.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>

class QAction;

namespace kest {

struct AppSettings;
class EditorView;

// Attached to a view for the view's lifetime. A tip request scans the caret's line for the call
// the caret is in, looks the function up in the tip table, then (with RAsServer) asks the newest
// R session through its own conversation, waiting at most RServerDelay ms for it; shows the
// parameters in a call tip with the one under the caret highlighted; writes status panels 4 and
// 5; and leaves the compact argument list in tipParameters. While the tip shows, moving through
// the call moves the highlight, and leaving the call closes the tip.
class ParameterTipProposal : public QObject {
    Q_OBJECT
public:
    static constexpr int TriggerDelayMs = 100;
    // Writes a panel of the main window's status bar (4: the tip's source, 5: its detail).
    using StatusWriter = std::function<void(int panel, const QString& text)>;

    // settings stay the owner's: RAsServer and RServerDelay are read at each request.
    ParameterTipProposal(EditorView& view, const AppSettings& settings, StatusWriter status, QString& tipParameters,
                         QObject* parent = nullptr);
    ~ParameterTipProposal() override;

    // The trigger character "(" (RPCPAlways) and the trigger keystroke (TriggerRPCP, keystroke
    // text such as "Ctrl+D"; empty for none).
    void applySettings(const AppSettings& settings);
    QString triggerCharacters() const { return m_triggerCharacters; }
    QAction* triggerAction() const { return m_trigger; }

    // One tip request at the caret, as the trigger runs it. True when a tip shows.
    bool synRPCPExecute();
    // Ends the R conversation and the tip; the window calls it when it closes.
    void closeConversation();

    // The state of the last request.
    QString TipText;      // the parameter text found
    QString TipLocation;  // the table's location, or the R session's bracketed tail
    QString TipDisplay;   // the item shown (display form, or a NOT MATCHED notice)
    bool TipFromTable = false;
    bool TipFromServer = false;

    bool isTipShown() const;
    // The shown text, lines joined by "\n", and its highlighted part (empty when none).
    QString shownTip() const { return m_shownText; }
    QString highlightedText() const;
    int boldIndex() const { return m_boldIndex; }

    // Tests hear the beep instead of the speaker.
    static void setBeepForTesting(std::function<void()> beep);

private:
    bool lookupCandidate(const QString& name);
    bool askServer(const QString& name);
    void showTip(const QString& item, const TipCall& call, bool markParameter);
    void updateHighlight();
    void followCaret();
    void hideTip();
    // The caret's line up to the caret, its line number and the byte position where it starts.
    QString textBeforeCaret(long* line, long* lineStart) const;
    void setStatus(const QString& source, const QString& detail);

    EditorView& m_view;
    const AppSettings& m_settings;
    StatusWriter m_status;
    QString& m_tipParameters;
    const std::unique_ptr<platform::TipServer> m_conversation = platform::createTipServer();
    QTimer m_timer;
    QAction* m_trigger = nullptr;
    QString m_triggerCharacters;
    bool m_serverSilent = false;   // the R session let one request time out: ask no more this time

    QString m_shownText;
    QList<std::pair<qsizetype, qsizetype>> m_parameterSpans; // [start, end) in m_shownText
    bool m_markParameter = false;
    int m_boldIndex = 0;
    QString m_shownName;
    long m_shownLine = -1;
    int m_shownNameStart = -1;
};

} // namespace kest
