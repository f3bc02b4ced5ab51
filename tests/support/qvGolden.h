#pragma once
// Golden files: the expected text of a check, kept in the source tree and compared whole.
//
// One folder rule: a test program's golden files live in the folder golden/ beside its first
// source (quorvel_add_test sets QUORVEL_GOLDEN_DIR for a program whose folder has one).
// One rewrite switch: with QUORVEL_UPDATE_GOLDEN set in the environment, ExpectGolden writes the
// text into the file instead of comparing; read the diff before committing it.
#include <QString>

// Compares the text with the file (or writes it, see above); a difference fails the test with the
// first line that differs.
void ExpectGoldenFile(const QString& path, const QString& actual);
// The file's text (UTF-8); fails the test and answers "" when it cannot be read.
QString GoldenFileText(const QString& path);

#ifdef QUORVEL_GOLDEN_DIR
inline QString GoldenPath(const QString& name) { return QStringLiteral(QUORVEL_GOLDEN_DIR "/") + name; }
inline void ExpectGolden(const QString& name, const QString& actual) { ExpectGoldenFile(GoldenPath(name), actual); }
inline QString GoldenText(const QString& name) { return GoldenFileText(GoldenPath(name)); }
#endif
