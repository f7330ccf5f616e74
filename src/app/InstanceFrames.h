// The frames of the single-instance socket: a 4-byte big-endian length, then that many bytes.
#pragma once

#include <QByteArray>

namespace kest {

inline constexpr int MaxFrame = 64 * 1024;

QByteArray instanceFrame(const QByteArray& payload);

// Takes one complete frame from the front of buffer into payload and returns true; returns false
// with buffer untouched while the frame is incomplete, and sets bad when the announced length
// is over MaxFrame.
bool takeInstanceFrame(QByteArray& buffer, QByteArray& payload, bool& bad);

} // namespace kest
