// ReplacementBatch: the replacements of a replace run that fall on one line, gathered into one
// edit of the text. Each change reaching the editing component costs a walk of its line index,
// a repaint request and an undo record whatever its size, so a run replacing hundreds of
// thousands of words spends most of its time there; a line's replacements joined with the text
// between them make one change. Nothing joins across a line break (bookmarks and other line
// marks stay on their lines), and an edit spans at most MaxSpan bytes of the text (its undo
// record holds the text between the replacements twice).
#pragma once

#include <QByteArray>
#include <optional>

namespace kest {

class ReplacementBatch {
public:
    static constexpr qsizetype MaxSpan = 4096;

    // [start, end) of the original text becomes bytes; caret: where the run leaves the caret,
    // as an offset into bytes (after the replacement made last).
    struct Edit {
        qsizetype start = 0;
        qsizetype end = 0;
        QByteArray bytes;
        qsizetype caret = 0;
    };

    // original: the text the run found its occurrences in; a backward run adds them from the
    // last to the first.
    ReplacementBatch(const QByteArray& original, bool backwards);

    // Adds the replacement of the original [start, end). Returns the edit gathered so far when
    // the new replacement cannot join it (the batch then holds the new one alone).
    std::optional<Edit> add(qsizetype start, qsizetype end, const QByteArray& bytes);
    // The edit gathered so far, leaving the batch empty.
    std::optional<Edit> take();

private:
    bool joins(qsizetype gapStart, qsizetype gapEnd) const;

    const QByteArray& m_original;
    bool m_backwards;
    std::optional<Edit> m_edit;
};

} // namespace kest
