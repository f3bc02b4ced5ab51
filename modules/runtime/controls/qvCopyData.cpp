#include "qvCopyData.h"

#include <iconv.h>

#include <cerrno>

namespace {
// GBK bytes of the text; a character GBK lacks becomes "?".
QByteArray toGbk(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  iconv_t cd = iconv_open("GBK", "UTF-8");
  if (cd == iconv_t(-1)) return text.toLatin1();
  QByteArray out;
  out.resize(utf8.size() * 2 + 8);
  char* in = const_cast<char*>(utf8.constData());
  size_t inLeft = size_t(utf8.size());
  char* outPtr = out.data();
  size_t outLeft = size_t(out.size());
  while (inLeft > 0) {
    if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) != size_t(-1)) break;
    if (errno == EILSEQ || errno == EINVAL) {
      // Skip one UTF-8 character and put a question mark in its place.
      int len = 1;
      const unsigned char lead = static_cast<unsigned char>(*in);
      if (lead >= 0xF0) len = 4;
      else if (lead >= 0xE0) len = 3;
      else if (lead >= 0xC0) len = 2;
      len = int(qMin<size_t>(size_t(len), inLeft));
      in += len;
      inLeft -= size_t(len);
      if (outLeft > 0) {
        *outPtr++ = '?';
        --outLeft;
      }
    } else {
      break;  // E2BIG cannot happen: two bytes per UTF-8 byte always suffice
    }
  }
  iconv_close(cd);
  out.resize(int(outPtr - out.data()));
  return out;
}
}  // namespace

QByteArray CopyDataBytes(int number, const QString& text) {
  QByteArray bytes = toGbk(QString::number(number) + text);
  bytes.append('\0');
  return bytes;
}

void SendCopyData(HWND handle, int code, const QString& text, int number) {
  SendCopyDataMessage(handle, NullHWND, code, CopyDataBytes(number, text));
}
