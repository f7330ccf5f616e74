// Utf8Text: a document's bytes decoded for searching, with positions mapped both ways.
#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace kest {

// The view keeps bytes and shows them as UTF-8; searches run on the decoded text. Decoding
// follows the view's own rule for what a character is: a well-formed UTF-8 sequence is one
// character (two UTF-16 units beyond the BMP), every byte of a malformed sequence is a character
// of its own (U+FFFD). So byteOf(unitOf(b)) == b for every character boundary b.
//
// Positions map through checkpoints every few hundred units, so the map costs a small fraction
// of the text and a lookup walks at most one stretch.
class Utf8Text {
public:
    Utf8Text() = default;
    // Keeps a shallow copy of bytes for the position walks.
    explicit Utf8Text(const QByteArray& bytes);

    const QString& text() const { return m_text; }
    const QByteArray& bytes() const { return m_bytes; }

    // The UTF-16 position of a byte position (a position inside a character maps to its start;
    // past the end maps to the end).
    qsizetype unitOf(qsizetype byte) const;
    // The byte position of a UTF-16 position (the second unit of a pair maps to its character).
    qsizetype byteOf(qsizetype unit) const;

private:
    static constexpr qsizetype Stride = 256;

    QByteArray m_bytes;
    QString m_text;
    bool m_ascii = true;               // one unit per byte: the map is the identity
    // Checkpoint k: the character start at or before unit k * Stride, as (unit, byte).
    std::vector<std::pair<qsizetype, qsizetype>> m_marks;
};

// Lossless text for the commands that rewrite bytes: well-formed UTF-8 decodes as usual and each
// byte of a malformed sequence becomes U+DC80..U+DCFF, which encodeText turns back into that
// byte. So encodeText(decodeBytes(b)) == b for any bytes, and a letter-case change or a comment
// symbol leaves bytes of another encoding alone.
QString decodeBytes(QByteArrayView bytes);
QByteArray encodeText(QStringView text);

// Length in bytes of the UTF-8 character starting at p (1 for a malformed byte) and the number of
// UTF-16 units it decodes to.
struct Utf8Step {
    int bytes;
    int units;
};
Utf8Step utf8Step(const unsigned char* p, const unsigned char* end);

} // namespace kest
