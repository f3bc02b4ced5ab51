#pragma once
// Text in GBK (code page 936), the byte encoding of every peer and byte rule of the system: the
// line protocol's cipher, the copy-data messages, the input codes. Converted by the C library's
// iconv; each call opens its own converter, so any thread may call at any time.
#include <QByteArray>
#include <QString>

// A character that GBK cannot hold becomes one "?".
QByteArray qvToGBK(const QString& text);
// A byte sequence that is no GBK character becomes one U+FFFD (a bad lead byte followed by a
// possible trail byte counts as one character), so it never reads as a real "?".
QString qvFromGBK(const QByteArray& bytes);
