/*
 * Puts a length in front of a payload and takes it off again from a buffer that may hold part of a
 * frame or several, so a caller can append what arrives and take frames until false is returned.
 */
#include "app/InstanceFrames.h"

#include <QtEndian>

namespace kest {

QByteArray instanceFrame(const QByteArray& payload)
{
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(static_cast<quint32>(payload.size()), out.data());
    return out + payload;
}

bool takeInstanceFrame(QByteArray& buffer, QByteArray& payload, bool& bad)
{
    bad = false;
    if (buffer.size() < 4)
        return false;
    const quint32 length = qFromBigEndian<quint32>(buffer.constData());
    if (length > static_cast<quint32>(MaxFrame)) {
        bad = true;
        return false;
    }
    // A 5-byte payload needs 9 bytes in the buffer; with 8 the call leaves them there for a later
    // try.
    if (buffer.size() < 4 + static_cast<qsizetype>(length))
        return false;
    payload = buffer.mid(4, length);
    buffer.remove(0, 4 + length);
    return true;
}

} // namespace kest
