// RangeMarks: ranges of a document's text marked with a hidden indicator.
#pragma once

#include <Qsci/qsciscintilla.h>

namespace kest {

// The document keeps an indicator's ranges with its text: they move with every change, muted
// notifications or not, every view of the text sees them, and they cost memory by the number of
// runs, not of lines. Each view that shows the text must hide the indicator (hide()).
class RangeMarks {
public:
    RangeMarks(const QsciScintilla& view, int indicator) : m_view(view), m_indicator(indicator) {}

    void hide() const { send(QsciScintillaBase::SCI_INDICSETSTYLE, m_indicator, QsciScintillaBase::INDIC_HIDDEN); }

    // Marks or unmarks [from, to).
    void set(long from, long to, bool marked) const
    {
        if (to <= from)
            return;
        const long current = send(QsciScintillaBase::SCI_GETINDICATORCURRENT);
        send(QsciScintillaBase::SCI_SETINDICATORCURRENT, m_indicator);
        send(marked ? QsciScintillaBase::SCI_INDICATORFILLRANGE : QsciScintillaBase::SCI_INDICATORCLEARRANGE, from, to - from);
        send(QsciScintillaBase::SCI_SETINDICATORCURRENT, current);
    }

    void clearAll() const { set(0, send(QsciScintillaBase::SCI_GETLENGTH), false); }

    bool markedAt(long pos) const { return send(QsciScintillaBase::SCI_INDICATORVALUEAT, m_indicator, pos) != 0; }

    // The first marked position in [from, to), or -1.
    long firstMarked(long from, long to) const
    {
        if (to <= from)
            return -1;
        if (markedAt(from))
            return from;
        // The end of the unmarked run holding from is where the next mark starts.
        const long runEnd = send(QsciScintillaBase::SCI_INDICATOREND, m_indicator, from);
        return runEnd > from && runEnd < to ? runEnd : -1;
    }

    // The end of the run of equal marking that holds pos (pos itself when there are no marks).
    long runEnd(long pos) const
    {
        const long end = send(QsciScintillaBase::SCI_INDICATOREND, m_indicator, pos);
        return end > pos ? end : pos;
    }

private:
    long send(unsigned int message, long wParam = 0, long lParam = 0) const
    {
        return m_view.SendScintilla(message, static_cast<unsigned long>(wParam), lParam);
    }

    const QsciScintilla& m_view;
    int m_indicator;
};

} // namespace kest
