// ParameterTipProposal: tip requests, the R-session lookup and the call tip of a view.
#include "editor/ParameterTipProposal.h"

#include "base/AppSettings.h"
#include "base/StatusPanels.h"
#include "editor/EditorView.h"
#include "rlang/uModDados.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QPalette>

namespace kest {
namespace {

// Finds the function call to the left of the caret and shows its parameters in a call tip, with
// the current one in its own colour. A typed trigger character, after a short delay, or the
// shortcut starts synRPCPExecute, which scans the line up to the caret and looks names up in the
// local table first and then, if the settings allow, in the R session. The lookups leave their
// result in TipText and its flags, and showTip turns it into wrapped text with one span per
// parameter. After that followCaret moves the mark or hides the tip, without a new lookup.
constexpr int TipFontPoints = 8;
constexpr int TipWidthPixels = 500;

std::function<void()>& beepHook()
{
    // One hook shared by all proposals, created on first use.
    static std::function<void()> hook;
    return hook;
}

void beep()
{
    if (beepHook())
        beepHook()();
    else
        QApplication::beep();
}

// Scintilla wants red in the lowest byte and blue in the third: QColor(0, 0, 208) gives 208 << 16
// = 13631488.
long colourOf(const QColor& c)
{
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

} // namespace

// An empty function brings the application's beep back.
void ParameterTipProposal::setBeepForTesting(std::function<void()> hook)
{
    beepHook() = std::move(hook);
}

ParameterTipProposal::ParameterTipProposal(EditorView& view, const AppSettings& settings, StatusWriter status,
                                           QString& tipParameters, QObject* parent)
    : QObject(parent)
    , m_view(view)
    , m_settings(settings)
    , m_status(std::move(status))
    , m_tipParameters(tipParameters)
{
    setObjectName("synRPCP");
    // Each trigger character restarts the delay, so a quick run of them leads to a single request.
    m_timer.setSingleShot(true);
    m_timer.setInterval(TriggerDelayMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { synRPCPExecute(); });

    m_trigger = new QAction(this);
    m_trigger->setObjectName("synRPCPTrigger");
    // The shortcut works only while the view itself has the focus, which is why the action is
    // added to the view and not just owned here.
    m_trigger->setShortcutContext(Qt::WidgetShortcut);
    m_view.addAction(m_trigger);
    connect(m_trigger, &QAction::triggered, this, [this] {
        // A request still waiting for its delay is dropped, or the same tip would be looked up
        // twice.
        m_timer.stop();
        synRPCPExecute();
    });

    // Our own tips only: the view's built-in call tips stay off.
    m_view.setCallTipsStyle(QsciScintilla::CallTipsNone);
    // Only ASCII codes are compared with the trigger characters; anything else is ignored before
    // the conversion to QChar.
    connect(&m_view, &QsciScintillaBase::SCN_CHARADDED, this, [this](int ch) {
        if (ch > 0 && ch < 0x80 && m_triggerCharacters.contains(QChar(ch)))
            m_timer.start();
    });
    connect(&m_view, &EditorView::caretMoved, this, &ParameterTipProposal::followCaret);

    // Must come after m_trigger is created, since it sets the shortcut on it.
    applySettings(settings);
}

ParameterTipProposal::~ParameterTipProposal() = default;

// The setting for typed triggers does not touch the shortcut, which works either way.
void ParameterTipProposal::applySettings(const AppSettings& settings)
{
    m_triggerCharacters = settings.RPCPAlways ? QStringLiteral("(") : QString();
    m_trigger->setShortcut(QKeySequence::fromString(settings.TriggerRPCP.trimmed(), QKeySequence::PortableText));
}

// The timer stops first, so no delayed request can open the conversation again.
void ParameterTipProposal::closeConversation()
{
    m_timer.stop();
    m_conversation->disconnect();
    hideTip();
}

// Line and line start come back through the pointers, which must not be null. Scintilla counts
// bytes while the returned string counts UTF-16 units, so callers must convert before they use an
// index as a position.
QString ParameterTipProposal::textBeforeCaret(long* line, long* lineStart) const
{
    const long caret = m_view.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    *line = m_view.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, caret);
    *lineStart = m_view.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, *line);
    const auto* text = reinterpret_cast<const char*>(m_view.SendScintilla(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
    // Only the text left of the caret takes part in the scan.
    return QString::fromUtf8(text + *lineStart, caret - *lineStart);
}

void ParameterTipProposal::setStatus(const QString& source, const QString& detail)
{
    if (m_status) {
        m_status(StatusPanel::TipSource, source);
        m_status(StatusPanel::TipDetail, detail);
    }
}

// Returns true when a tip is on show, even one that only reports unbalanced text, and false when
// no call was found.
bool ParameterTipProposal::synRPCPExecute()
{
    TipText.clear();
    TipFromTable = TipFromServer = false;
    // Reset for each request, so a session that timed out earlier gets another chance.
    m_serverSilent = false;

    long line = 0, lineStart = 0;
    const QString before = textBeforeCaret(&line, &lineStart);
    // The callback does more than answer yes or no: on a hit it fills TipText and the source flags
    // used below.
    const TipCall call = scanTipCall(before, static_cast<int>(before.size()) + 1,
                                     [this](const QString& name) { return lookupCandidate(name); });
    if (!call.found) {
        hideTip();
        return false;
    }
    m_boldIndex = call.commaCount;
    if (isTipShown() && call.name == m_shownName && line == m_shownLine && call.nameStart == m_shownNameStart) {
        // The same call: the tip stays, the mark follows the caret.
        updateHighlight();
        return true;
    }

    const TipBalance balance = tipBalance(TipText);
    // Unbalanced text cannot be split into parameters reliably, so a notice without a mark is
    // shown, and the stored parameters and the status stay untouched.
    if (balance != TipBalance::Balanced) {
        TipDisplay = notMatchedItem(balance, TipFromServer);
        m_shownLine = line;
        showTip(TipDisplay, call, false);
        beep();
        return true;
    }
    if (TipFromServer) {
        TipLocation = serverTipLocation(TipText);
        // The location goes to the status instead of the tip, so it is cut out before the text is
        // formatted.
        if (!TipLocation.isEmpty())
            TipText.remove(TipText.indexOf(TipLocation), TipLocation.size());
    }
    TipDisplay = tipDisplayForm(TipText);
    m_tipParameters = tipCompactForm(TipText);
    // showTip records the name and its start but not the line; followCaret needs all three.
    m_shownLine = line;
    showTip(TipDisplay, call, true);
    setStatus((TipFromServer ? QStringLiteral("R ") : QStringLiteral("DB ")) + TipLocation,
              "< " + call.name + " >");
    TipLocation.clear();
    return true;
}

// The table wins over the R session, which is asked only when the name is missing there and
// RAsServer is set.
bool ParameterTipProposal::lookupCandidate(const QString& name)
{
    if (TmodDados* data = modDados()) {
        const TipEntry entry = data->findTip(name);
        if (entry.found) {
            TipText = entry.rpcp;
            TipLocation = entry.location;
            TipFromTable = true;
            return true;
        }
    }
    if (!m_settings.RAsServer) {
        setStatus(QStringLiteral("Tip not found"), "< " + name + " >" + "   R server not linked!");
        return false;
    }
    return askServer(name);
}

// The conversation is opened for one question and closed again after it.
bool ParameterTipProposal::askServer(const QString& name)
{
    const QString shownName = "< " + name + " >";
    // After a timeout the other names of the same scan are turned down at once, so the user does
    // not sit through the delay for each of them.
    if (m_serverSilent) {
        setStatus(QStringLiteral("Tip not found"), shownName + "   R server linked!");
        return false;
    }
    if (!m_conversation->connect(QString::fromLatin1(TipServerService), QString::fromLatin1(TipServerTopic))) {
        setStatus(QStringLiteral("Tip not found"), shownName + "   R server not linked!");
        return false;
    }
    bool found = false;
    if (m_conversation->execute(callTipCommand(name))) {
        bool timedOut = false;
        const int wait = std::max(1, m_settings.RServerDelay);
        const std::optional<QString> answer = m_conversation->request(QString::fromLatin1(TipServerItem), wait, &timedOut);
        // An empty answer counts as not found, just like none at all.
        if (answer && !answer->isEmpty()) {
            TipText = *answer;
            TipFromServer = true;
            found = true;
        } else {
            m_serverSilent = timedOut;
            setStatus(QStringLiteral("Tip not found"), shownName + "   R server linked!");
        }
    }
    m_conversation->disconnect();
    return found;
}

void ParameterTipProposal::showTip(const QString& item, const TipCall& call, bool markParameter)
{
    const QStringList parameters = parametersOfDisplayForm(item);
    const QFont font(QApplication::font().family(), TipFontPoints);
    const QFontMetrics metrics(font);

    // Parameters flow into lines of at most the tip's width, breaking only between parameters.
    m_shownText.clear();
    m_parameterSpans.clear();
    QString currentLine;
    for (QString parameter : parameters) {
        // The whole line is measured with the next parameter: 480 pixels that would grow to 520
        // exceed 500 and break. A parameter wider than the limit gets a line of its own, as an
        // empty line never breaks.
        if (!currentLine.isEmpty() && metrics.horizontalAdvance(currentLine + parameter) > TipWidthPixels) {
            m_shownText += '\n';
            currentLine.clear();
            while (parameter.startsWith(' '))
                parameter.remove(0, 1);
        }
        qsizetype start = m_shownText.size();
        m_shownText += parameter;
        currentLine += parameter;
        qsizetype end = m_shownText.size();
        // The mark covers the parameter itself, without its leading blank and ending comma.
        while (start < end && m_shownText.at(start) == ' ')
            ++start;
        if (end > start && m_shownText.at(end - 1) == ',')
            --end;
        // With "x," already laid out, " y," covers 2 to 5 and is trimmed to 3 to 4. Empty spans
        // are stored too, so that the index still equals the comma count.
        m_parameterSpans.append({start, end});
    }
    m_markParameter = markParameter;
    m_shownName = call.name;
    m_shownNameStart = call.nameStart;

    // The lexer may have reset the styles: the tip's look is set at every show.
    const QPalette palette = QApplication::palette();
    // Makes Scintilla draw the tip with STYLE_CALLTIP; otherwise the settings below would have no
    // effect.
    m_view.SendScintilla(QsciScintillaBase::SCI_CALLTIPUSESTYLE, 0L);
    m_view.SendScintilla(QsciScintillaBase::SCI_STYLESETFONT, QsciScintillaBase::STYLE_CALLTIP,
                         font.family().toUtf8().constData());
    m_view.SendScintilla(QsciScintillaBase::SCI_STYLESETSIZE, QsciScintillaBase::STYLE_CALLTIP, long(TipFontPoints));
    m_view.SendScintilla(QsciScintillaBase::SCI_STYLESETBACK, QsciScintillaBase::STYLE_CALLTIP,
                         colourOf(palette.color(QPalette::ToolTipBase)));
    // The call tip cannot embolden a range: the parameter under the caret stands out by colour.
    m_view.SendScintilla(QsciScintillaBase::SCI_STYLESETFORE, QsciScintillaBase::STYLE_CALLTIP,
                         colourOf(QColor(96, 96, 96)));
    m_view.SendScintilla(QsciScintillaBase::SCI_CALLTIPSETFOREHLT, colourOf(QColor(0, 0, 208)));

    long line = 0, lineStart = 0;
    const QString before = textBeforeCaret(&line, &lineStart);
    // The tip is anchored at the function name. nameStart counts characters and Scintilla bytes:
    // behind "é <- " it is 5, but the anchor lies 6 bytes into the line.
    const long anchor = lineStart + before.left(call.nameStart).toUtf8().size();
    const QByteArray bytes = m_shownText.toUtf8();
    m_view.SendScintilla(QsciScintillaBase::SCI_CALLTIPSHOW, static_cast<unsigned long>(anchor), bytes.constData());
    updateHighlight();
}

void ParameterTipProposal::updateHighlight()
{
    long start = 0, end = 0;
    // With more commas than parameters, both ends stay 0 and nothing is marked.
    if (m_markParameter && m_boldIndex >= 0 && m_boldIndex < m_parameterSpans.size()) {
        const auto [from, to] = m_parameterSpans.at(m_boldIndex);
        // Spans index the QString, while the highlight wants byte offsets in the UTF-8 text.
        start = m_shownText.left(from).toUtf8().size();
        end = start + m_shownText.mid(from, to - from).toUtf8().size();
    }
    m_view.SendScintilla(QsciScintillaBase::SCI_CALLTIPSETHLT, static_cast<unsigned long>(start), end);
}

QString ParameterTipProposal::highlightedText() const
{
    if (!isTipShown() || !m_markParameter || m_boldIndex < 0 || m_boldIndex >= m_parameterSpans.size())
        return {};
    const auto [from, to] = m_parameterSpans.at(m_boldIndex);
    return m_shownText.mid(from, to - from);
}

bool ParameterTipProposal::isTipShown() const
{
    return m_view.SendScintilla(QsciScintillaBase::SCI_CALLTIPACTIVE) != 0;
}

// Runs on every caretMoved, so it leaves early when no tip is up.
void ParameterTipProposal::followCaret()
{
    if (m_shownName.isEmpty() || !isTipShown())
        return;
    long line = 0, lineStart = 0;
    const QString before = textBeforeCaret(&line, &lineStart);
    // Only the call on show counts here: the table and the R session are not asked again.
    const TipCall call = scanTipCall(before, static_cast<int>(before.size()) + 1,
                                     [this](const QString& name) { return name == m_shownName; });
    // The name alone is not enough: the same function may be called again on this line or another.
    if (!call.found || line != m_shownLine || call.nameStart != m_shownNameStart) {
        hideTip();
        return;
    }
    if (call.commaCount != m_boldIndex) {
        m_boldIndex = call.commaCount;
        updateHighlight();
    }
}

void ParameterTipProposal::hideTip()
{
    if (isTipShown())
        m_view.SendScintilla(QsciScintillaBase::SCI_CALLTIPCANCEL);
    // Cleared even if Scintilla has already closed the tip. The -1 values match no real line or
    // start, so the next request is treated as a new call.
    m_shownName.clear();
    m_shownLine = -1;
    m_shownNameStart = -1;
}

} // namespace kest
