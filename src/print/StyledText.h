// StyledText: a range of a document as the exporters and the page painter read it — its lines
// as bytes with one style number per byte, and the look of every style.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>

#include <array>
#include <functional>
#include <vector>

namespace kest {

// How one style shows: the colours and font bits the view gives it.
struct StyleLook {
    QColor fore = Qt::black;
    QColor back = Qt::white;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const StyleLook&) const = default;
};

// One line without its line break: bytes and styles of equal length.
struct StyledLine {
    QByteArray bytes;
    QByteArray styles;
};

// A source of styled lines: the view's selection, a whole document, or text built in memory.
class StyledSource {
public:
    virtual ~StyledSource() = default;
    virtual int lineCount() const = 0;
    virtual StyledLine line(int index) const = 0;
    // Part of a line, for readers that walk a very long line a piece at a time.
    virtual qsizetype lineLength(int index) const { return line(index).bytes.size(); }
    virtual StyledLine lineSlice(int index, qsizetype from, qsizetype count) const
    {
        const StyledLine whole = line(index);
        return {whole.bytes.mid(from, count), whole.styles.mid(from, count)};
    }
    virtual StyleLook look(int style) const = 0;
    // The look of text without a style of its own; its paper is the page colour.
    virtual StyleLook defaultLook() const = 0;
    // The number the line has in its document (1-based), for printed line numbers.
    virtual int documentLineNumber(int index) const { return index + 1; }
};

// Styled text held in memory: the bytes are split into lines at CR LF, LF or CR.
class StyledText : public StyledSource {
public:
    StyledText() = default;
    // styles: one per byte of bytes (missing ones count as style 0).
    StyledText(QByteArray bytes, QByteArray styles);

    void setLook(int style, const StyleLook& look) { m_looks[style & 0xff] = look; }
    void setDefaultLook(const StyleLook& look) { m_default = look; }

    int lineCount() const override { return int(m_lineStarts.size()); }
    StyledLine line(int index) const override;
    qsizetype lineLength(int index) const override;
    StyledLine lineSlice(int index, qsizetype from, qsizetype count) const override;
    StyleLook look(int style) const override { return m_looks[style & 0xff]; }
    StyleLook defaultLook() const override { return m_default; }

private:
    QByteArray m_bytes;
    QByteArray m_styles;
    std::vector<std::pair<qsizetype, qsizetype>> m_lineStarts; // (start, length without the break)
    std::array<StyleLook, 256> m_looks{};
    StyleLook m_default;
};

// A copy of a source's lines (joined by LF) and looks, independent of where they came from.
StyledText snapshotOf(const StyledSource& source);

// A stretch of one line in one style, decoded. A byte that is no part of well-formed UTF-8
// comes as a piece of its own with invalidByte set (0..255) and an empty text.
struct StyledPiece {
    int style = 0;
    QString text;
    int invalidByte = -1;
};

// Cuts a line into pieces of one style each, invalid bytes apart.
void forEachPiece(const StyledLine& line, const std::function<void(const StyledPiece&)>& visit);

// The same, with neighbouring pieces merged where their styles look alike (the exporters write
// one group per look, not one per style number).
void forEachLookRun(const StyledSource& source, const StyledLine& line,
                    const std::function<void(const StyledPiece&)>& visit);

// What an invalid byte shows as, on paper and in every export format.
inline constexpr char16_t ReplacementCharacter = 0xFFFD;

} // namespace kest
