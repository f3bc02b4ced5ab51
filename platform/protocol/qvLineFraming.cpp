/*
 * Cuts the protocol's byte stream into lines and the deciphered texts into records and fields.
 * TqvLineBuffer gathers raw bytes through Append and gives out complete lines through TakeLine;
 * qvDecodeLine turns such a line into text, and the split functions and TqvFieldReader take that
 * text apart. qvEncodeLine goes the other way.
 */
#include "qvLineFraming.h"

#include "KWEncry.h"

QString TqvFieldReader::Next() {
  const qsizetype p = m_rest.indexOf(qvFieldEnd);
  if (p < 0) {
    // With no terminator left the caller gets an empty field, and four characters are dropped:
    // "abcdef" leaves "ef". A shorter rest becomes empty.
    m_rest.remove(0, 4);
    return QString();
  }
  const QString field = m_rest.left(p);
  m_rest.remove(0, p + qvFieldEnd.size());
  return field;
}

bool SplitField(const QString& text, QString& field, QString& rest) {
  const qsizetype p = text.indexOf(qvFieldEnd);
  if (p < 0) {
    field.clear();
    rest.clear();
    return false;
  }
  // `text` may be `rest` itself: take both parts before writing either.
  QString before = text.left(p);
  QString after = text.mid(p + qvFieldEnd.size());
  field = std::move(before);
  rest = std::move(after);
  return true;
}

// Accepts an optional sign and digits only, no blanks. `value` is written only on success, so a
// caller's default survives a bad text.
bool qvParseDecimal(const QString& text, int& value) {
  if (text.isEmpty()) return false;
  qsizetype i = 0;
  bool negative = false;
  if (text.at(0) == QLatin1Char('+') || text.at(0) == QLatin1Char('-')) {
    negative = text.at(0) == QLatin1Char('-');
    i = 1;
  }
  if (i >= text.size()) return false;
  qint64 v = 0;
  for (; i < text.size(); ++i) {
    const char16_t c = text.at(i).unicode();
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
    // Lets 2147483648 through because "-2147483648" needs it; the range check after the sign is
    // applied refuses it as a positive number. Stopping here also keeps the qint64 from
    // overflowing on long digit strings.
    if (v > qint64(2147483648LL)) return false;
  }
  if (negative) v = -v;
  if (v > 2147483647LL || v < -2147483648LL) return false;
  value = int(v);
  return true;
}

QString qvJoinFields(const QStringList& fields) {
  QString out;
  for (const QString& f : fields) out += f + qvFieldEnd;
  return out;
}

QList<QStringList> qvSplitRecords(const QString& body) {
  QList<QStringList> records;
  QStringList parts = body.split(qvRecordEnd);
  // The terminator after the last record leaves one empty part, which is no record. An empty body
  // therefore gives an empty list.
  if (!parts.isEmpty() && parts.last().isEmpty()) parts.removeLast();
  for (const QString& part : parts) {
    QStringList fields = part.split(qvFieldEnd);
    // The endsWith test separates a terminated last field from an empty record in the middle,
    // which keeps its single empty field.
    if (!fields.isEmpty() && fields.last().isEmpty() && part.endsWith(qvFieldEnd)) fields.removeLast();
    records.append(fields);
  }
  return records;
}

TqvLineText qvSplitLineText(const QString& text) {
  // Splits at the first colon only, so later colons stay in the second part: "161:7" gives "161"
  // and "7".
  const qsizetype colon = text.indexOf(QLatin1Char(':'));
  if (colon < 0) return {};
  return {text.left(colon), text.mid(colon + 1)};
}

QByteArray qvEncodeLine(const QString& text, const QString& key) { return EncryptString(text, key, 128).toUtf8() + "\r\n"; }

QString qvDecodeLine(const QByteArray& line, const QString& key) {
  QString text = QString::fromUtf8(line);
  if (qvTrimText(text).isEmpty()) return QString();
  while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r'))) text.chop(1);
  return DecryptString(text, key, 128);
}

void TqvLineBuffer::Append(const char* data, qsizetype size) {
  // An overflow is final: later data is ignored and TakeLine refuses from then on.
  if (m_overflow || size <= 0) return;
  // Drop what was handed out before growing.
  if (m_start > 0 && m_start >= m_data.size() / 2) {
    m_data.remove(0, m_start);
    m_start = 0;
  }
  m_data.append(data, size);
  // Only the unfinished tail can still grow too long; complete lines are checked as they are taken.
  const qsizetype lastEnd = m_data.lastIndexOf('\n');
  // The tail begins after the last line feed, or at m_start if that line feed was already handed
  // out or none exists.
  const qsizetype tailStart = lastEnd < m_start ? m_start : lastEnd + 1;
  if (m_data.size() - tailStart > m_maxLine + 1) m_overflow = true;  // + 1: a CR may still precede its LF
}

bool TqvLineBuffer::TakeLine(QByteArray& line) {
  if (m_overflow) return false;
  const qsizetype end = m_data.indexOf('\n', m_start);
  if (end < 0) return false;
  line = m_data.mid(m_start, end - m_start);
  m_start = end + 1;
  // Removed before the length check, so the CR does not count towards the limit.
  if (line.endsWith('\r')) line.chop(1);
  if (line.size() > m_maxLine) {
    m_overflow = true;
    return false;
  }
  return true;
}
