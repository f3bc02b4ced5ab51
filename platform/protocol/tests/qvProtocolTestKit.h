#pragma once
// Helpers of the protocol's tests, shared with the server's tests: readable QString values in
// test failures and outside tools run for reference values.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// Runs an outside program with the arguments, feeding `input`; answers its standard output.
// Fails the current test (and answers empty) when it does not run or ends with an error.
QByteArray RunTool(const QString& program, const QStringList& args, const QByteArray& input = {});
