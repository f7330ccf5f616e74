// ViewStyledSource: a range of an editor view as styled lines, with the looks the view shows.
#pragma once

#include "print/StyledText.h"

#include <QFont>

class QsciScintilla;

namespace kest {

class ViewStyledSource : public StyledSource {
public:
    // The bytes from start to end (clamped to the text); the view's lexer styles them first.
    // A last line the range only touches at its start is left out.
    ViewStyledSource(QsciScintilla& view, long start, long end);
    // The whole text.
    explicit ViewStyledSource(QsciScintilla& view);

    int lineCount() const override { return m_lastLine - m_firstLine + 1; }
    StyledLine line(int index) const override;
    qsizetype lineLength(int index) const override;
    StyledLine lineSlice(int index, qsizetype from, qsizetype count) const override;
    StyleLook look(int style) const override { return m_looks[style & 0xff]; }
    StyleLook defaultLook() const override { return m_default; }
    int documentLineNumber(int index) const override { return m_firstLine + index + 1; }
    bool isEmpty() const { return m_start >= m_end; }

    // The font the view's text shows in.
    static QFont viewFont(const QsciScintilla& view);

private:
    // The part of the range on a line: its first position and its end.
    std::pair<long, long> rangeOfLine(int index) const;

    QsciScintilla& m_view;
    long m_start = 0;
    long m_end = 0;
    int m_firstLine = 0;
    int m_lastLine = -1;
    std::array<StyleLook, 256> m_looks{};
    StyleLook m_default;
};

} // namespace kest
