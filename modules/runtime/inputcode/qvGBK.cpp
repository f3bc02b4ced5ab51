#include "qvGBK.h"

#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace {

// One conversion direction, opened once; iconv descriptors are not re-entrant, hence the lock.
class TqvConverter {
public:
  TqvConverter(const char* to, const char* from) {
    m_cd = iconv_open(to, from);
    if (m_cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv cannot convert GBK");
  }

  // Converts `in`; at bytes it cannot convert it skips `badInputLength(p, left)` input bytes and
  // writes `replacement` instead.
  template <class SkipLength>
  QByteArray Convert(const QByteArray& in, const QByteArray& replacement, SkipLength badInputLength) {
    QMutexLocker lock(&m_mutex);
    QByteArray out;
    out.reserve(in.size() * 2 + 8);
    char buffer[4096];
    char* inPtr = const_cast<char*>(in.constData());
    size_t inLeft = size_t(in.size());
    iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
    while (inLeft > 0) {
      char* outPtr = buffer;
      size_t outLeft = sizeof buffer;
      const size_t r = iconv(m_cd, &inPtr, &inLeft, &outPtr, &outLeft);
      out.append(buffer, int(outPtr - buffer));
      if (r != size_t(-1)) break;
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL (a cut sequence at the end): replace and go on.
      const size_t skip = std::min(inLeft, std::max<size_t>(1, badInputLength(inPtr, inLeft)));
      inPtr += skip;
      inLeft -= skip;
      out.append(replacement);
      iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
  }

private:
  iconv_t m_cd;
  QMutex m_mutex;
};

// Length of the UTF-8 sequence that starts at p.
size_t utf8SequenceLength(const char* p, size_t left) {
  const unsigned char c = static_cast<unsigned char>(*p);
  size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
  return std::min(n, left);
}

// A bad GBK lead byte with a trail byte is one character, anything else one byte.
size_t gbkSequenceLength(const char* p, size_t left) {
  const unsigned char c = static_cast<unsigned char>(*p);
  if (c >= 0x81 && c <= 0xFE && left >= 2 && static_cast<unsigned char>(p[1]) >= 0x40) return 2;
  return 1;
}

}  // namespace

QByteArray qvToGBK(const QString& text) {
  static TqvConverter toGbk("GBK", "UTF-8");
  return toGbk.Convert(text.toUtf8(), QByteArray("?"), utf8SequenceLength);
}

QString qvFromGBK(const QByteArray& bytes) {
  static TqvConverter fromGbk("UTF-8", "GBK");
  return QString::fromUtf8(fromGbk.Convert(bytes, QByteArray("\xEF\xBF\xBD"), gbkSequenceLength));
}
