#pragma once
// Text in the ANSI code page of the system's byte rules: GBK (CP936), converted by the C
// library's iconv.
#include <QByteArray>
#include <QString>

// A character that GBK cannot hold becomes "?".
QByteArray qvToGBK(const QString& text);
// Bytes that are no GBK character become U+FFFD.
QString qvFromGBK(const QByteArray& bytes);
