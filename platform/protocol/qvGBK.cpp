#include "qvGBK.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace {

// Runs one iconv conversion. At input it cannot convert, `badInputLength` tells how many input
// bytes make the bad character; they are skipped and `replacement` is written instead.
template <class SkipLength>
QByteArray convert(const char* to, const char* from, const QByteArray& input, const QByteArray& replacement,
                   SkipLength badInputLength) {
  if (input.isEmpty()) return QByteArray();
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return QByteArray();
  QByteArray out;
  out.reserve(input.size() * 2 + 8);
  char buffer[4096];
  char* in = const_cast<char*>(input.constData());
  size_t inLeft = size_t(input.size());
  while (inLeft > 0) {
    char* o = buffer;
    size_t oLeft = sizeof buffer;
    const size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
    out.append(buffer, qsizetype(o - buffer));
    if (r != size_t(-1)) break;
    if (errno == E2BIG) continue;
    // EILSEQ, or EINVAL for a sequence cut off at the end.
    const size_t skip = std::min(inLeft, std::max<size_t>(1, badInputLength(in, inLeft)));
    in += skip;
    inLeft -= skip;
    out.append(replacement);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  char* o = buffer;
  size_t oLeft = sizeof buffer;
  iconv(cd, nullptr, nullptr, &o, &oLeft);
  out.append(buffer, qsizetype(o - buffer));
  iconv_close(cd);
  return out;
}

// Length of the UTF-8 sequence that starts at p (Qt's UTF-8 is always well formed).
size_t utf8SequenceLength(const char* p, size_t left) {
  const unsigned char c = static_cast<unsigned char>(*p);
  const size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
  return std::min(n, left);
}

// A bad GBK lead byte with a possible trail byte is one character, anything else one byte.
size_t gbkSequenceLength(const char* p, size_t left) {
  const unsigned char c = static_cast<unsigned char>(*p);
  if (c >= 0x81 && c <= 0xFE && left >= 2 && static_cast<unsigned char>(p[1]) >= 0x40) return 2;
  return 1;
}

}  // namespace

QByteArray qvToGBK(const QString& text) {
  return convert("GBK", "UTF-8", text.toUtf8(), QByteArrayLiteral("?"), utf8SequenceLength);
}

QString qvFromGBK(const QByteArray& bytes) {
  return QString::fromUtf8(convert("UTF-8", "GBK", bytes, QByteArrayLiteral("\xEF\xBF\xBD"), gbkSequenceLength));
}
