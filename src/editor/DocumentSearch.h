// DocumentSearch: a TextSearch run over a document's UTF-8 bytes, decoding only a window of them
// at a time, so a search never holds a copy of the whole text.
#pragma once

#include "editor/TextSearch.h"
#include "editor/Utf8Text.h"

#include <QByteArray>
#include <QList>
#include <functional>

namespace kest {

// An occurrence in bytes of the document, with its groups (start -1 for a group that took no
// part).
struct ByteSpan {
    qsizetype start = -1;
    qsizetype length = 0;
};
struct ByteMatch {
    qsizetype start = -1;
    qsizetype length = 0;
    QList<ByteSpan> groups;
    bool found() const { return start >= 0; }
    qsizetype end() const { return start + length; }
};

class DocumentSearch {
public:
    // The bytes [start, start + length) of the document; the document keeps its text for the
    // life of the search.
    using ByteSource = std::function<QByteArray(qsizetype start, qsizetype length)>;
    static constexpr qsizetype DefaultWindow = 1 << 20;

    // windowBytes: the first window's size (it doubles as far as a search needs it).
    DocumentSearch(const TextSearch& engine, qsizetype documentSize, ByteSource source,
                   qsizetype windowBytes = DefaultWindow);

    // As TextSearch::findForward / findBackward over the decoded document, in byte positions:
    // the same occurrences, as long as a regular expression looks no further back than a few
    // hundred bytes before a match (lookbehind, word boundaries).
    ByteMatch findForward(qsizetype from, qsizetype end, bool allowEmpty = false);
    ByteMatch findBackward(qsizetype begin, qsizetype from, bool allowEmpty = false);

    // The character boundary after and before pos, by the decoding rule of Utf8Text.
    qsizetype nextCharacter(qsizetype pos);
    qsizetype previousCharacter(qsizetype pos);

private:
    // Decoded bytes [start, end) of the document, plus a few bytes of context on either side so
    // a match at the window's edge sees its neighbours.
    struct Window {
        qsizetype start = -1; // document byte of the decoded text's first byte
        qsizetype end = -1;   // document byte after the decoded text
        qsizetype from = -1;  // the range it was decoded for: a later search within it reuses it
        qsizetype to = -1;
        Utf8Text text;
        qsizetype unitOf(qsizetype byte) const { return text.unitOf(byte - start); }
        qsizetype byteOf(qsizetype unit) const { return start + text.byteOf(unit); }
    };
    // A window that decodes at least [from, to) with its context.
    const Window& window(qsizetype from, qsizetype to);
    qsizetype boundaryAtOrBefore(qsizetype pos);
    // A cut near pos, at most limit: just after a line break when one follows soon.
    qsizetype afterLineBreak(qsizetype pos, qsizetype limit);
    ByteMatch toBytes(const Window& w, const TextMatch& match) const;
    qsizetype overlap() const;

    const TextSearch& m_engine;
    qsizetype m_size;
    ByteSource m_source;
    qsizetype m_windowBytes;
    Window m_window;
};

} // namespace kest
