#pragma once
// The framing of the line protocol. One request line, at most one reply line, each the
// EncryptString form of a text (hexadecimal digits) ending with LF (replies with CR LF; a CR
// before the LF is dropped on reading).
//   request text: a decimal code, ":", the payload;
//   payload: fields, each FOLLOWED by "@***@" (the last one too);
//   reply text: the reply code, ":", the body; records in a body end with "@###@", their fields
//   with "@***@".
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

inline const QString qvFieldEnd = QStringLiteral("@***@");
inline const QString qvRecordEnd = QStringLiteral("@###@");

// Reads payload fields: a field is the text before the first "@***@" of what remains, and reading
// goes on after it. When no "@***@" remains the field is empty and the first four characters of
// what remains are dropped (the peers' own reading rule).
class TqvFieldReader {
public:
  explicit TqvFieldReader(QString payload) : m_rest(std::move(payload)) {}
  QString Next();
  QString Rest() const { return m_rest; }

private:
  QString m_rest;
};

// False and two empty texts when the text holds no "@***@"; else true, the text before the first
// "@***@" and the text after it.
bool SplitField(const QString& text, QString& field, QString& rest);

// A decimal integer: optional sign and digits, nothing else (no blanks), within 32 bits.
bool qvParseDecimal(const QString& text, int& value);

// The fields, each followed by "@***@".
QString qvJoinFields(const QStringList& fields);
// A reply body split into records ("@###@") and their fields ("@***@"); a last record without its
// end is kept.
QList<QStringList> qvSplitRecords(const QString& body);

// A request or reply text split at its first ":". Without ":" the code is empty.
struct TqvLineText {
  QString Code;
  QString Payload;
};
TqvLineText qvSplitLineText(const QString& text);

// The line that carries `text` (EncryptString under the key, 128 bits), CR LF appended. Throws
// EqvCipherError only when the cipher itself fails.
QByteArray qvEncodeLine(const QString& text, const QString& key);
// The text of a received line (line end already removed or not); a blank line is the empty text.
// Throws EConvertError or EAESError for a line that cannot be deciphered.
QString qvDecodeLine(const QByteArray& line, const QString& key);

// Collects received bytes and hands out complete lines. A line longer than `maxLine` bytes (line
// end not counted) is an error: Overflow() turns true and no further line comes out.
class TqvLineBuffer {
public:
  explicit TqvLineBuffer(qsizetype maxLine) : m_maxLine(maxLine) {}

  void Append(const char* data, qsizetype size);
  // The next complete line without its LF and a CR before it; false when no complete line is there.
  bool TakeLine(QByteArray& line);
  bool Overflow() const { return m_overflow; }
  // Bytes of a line that has begun but not ended.
  qsizetype PartialBytes() const { return m_data.size() - m_start; }

private:
  QByteArray m_data;
  qsizetype m_start = 0;  // where the next line begins in m_data
  qsizetype m_maxLine;
  bool m_overflow = false;
};
