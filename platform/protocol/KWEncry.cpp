/*
 * Turns a text into the hexadecimal line of the protocol and back. EncryptString passes its text
 * through GBK, AES blocks, Base64 lines and hexadecimal digits, and DecryptString undoes these
 * steps in reverse order. The stream routines below them move one 16-byte block at a time from a
 * source device to a destination through runBlocks, which opens a fresh cipher context per call,
 * so no state is shared between calls. Every failure is thrown as a kind of EqvCipherError; blocks
 * already written to the destination stay there.
 */
#include "KWEncry.h"

#include "qvGBK.h"

#include <QBuffer>
#include <QIODevice>

#include <openssl/evp.h>

#include <memory>

namespace {

constexpr int BlockSize = 16;

// Owns the OpenSSL context so that it is freed on every exit from runBlocks, including the throws.
// The pointer may be null after a failed allocation; freeing null does nothing.
struct CipherCtx {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  ~CipherCtx() { EVP_CIPHER_CTX_free(ctx); }
};

// The key's size alone selects the AES variant. The stream routines also call this just for its
// exception.
const EVP_CIPHER* cipherFor(const QByteArray& key) {
  switch (key.size()) {
    case 16: return EVP_aes_128_ecb();
    case 24: return EVP_aes_192_ecb();
    case 32: return EVP_aes_256_ecb();
    default: throw EqvCipherError(QStringLiteral("密钥长度错误"));
  }
}

// Enciphers or deciphers whole blocks, padding switched off.
QByteArray runBlocks(const QByteArray& key, const QByteArray& data, bool encrypt) {
  CipherCtx c;
  if (!c.ctx || EVP_CipherInit_ex(c.ctx, cipherFor(key), nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                                  nullptr, encrypt ? 1 : 0) != 1)
    throw EqvCipherError(QStringLiteral("加密组件初始化失败"));
  // Must follow the initialisation, which sets up the context. With padding off, the output is as
  // long as the input, and EVP_CipherFinal_ex fails if the data is not a whole number of blocks.
  EVP_CIPHER_CTX_set_padding(c.ctx, 0);
  // One block more than the input, the room OpenSSL may ask for in an update; the resize below
  // cuts it to the bytes really produced.
  QByteArray out(data.size() + BlockSize, '\0');
  int written = 0;
  if (EVP_CipherUpdate(c.ctx, reinterpret_cast<unsigned char*>(out.data()), &written,
                       reinterpret_cast<const unsigned char*>(data.constData()), int(data.size())) != 1)
    throw EqvCipherError(QStringLiteral("加密组件运行失败"));
  int tail = 0;
  if (EVP_CipherFinal_ex(c.ctx, reinterpret_cast<unsigned char*>(out.data()) + written, &tail) != 1)
    throw EqvCipherError(QStringLiteral("加密组件运行失败"));
  out.resize(written + tail);
  return out;
}

// The byte range of a stream routine: positions the source and answers how many bytes to take.
qint64 streamRange(QIODevice& source, qint64 count) {
  if (count == 0) {
    if (!source.seek(0)) throw EStreamError(QStringLiteral("读取加密文件错误"));
    return source.size();
  }
  const qint64 left = source.size() - source.pos();
  return std::max<qint64>(0, std::min(count, left));
}

// A short read counts as an error, because the caller has already worked out that n bytes are
// there.
QByteArray readBlock(QIODevice& source, qint64 n) {
  QByteArray block = source.read(n);
  if (block.size() != n) throw EStreamError(QStringLiteral("读取加密文件错误"));
  return block;
}

void writeBlock(QIODevice& dest, const QByteArray& block) {
  if (dest.write(block) != block.size()) throw EStreamError(QStringLiteral("写入加密文件错误"));
}

void requireKeySize(const QByteArray& key, int size) {
  if (key.size() != size) throw EqvCipherError(QStringLiteral("密钥长度错误"));
}

int hexDigit(QChar c) {
  const char16_t u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  return -1;
}

}  // namespace

// For a text of blanks only, `first` runs past `last` and the length becomes 0: two blanks end
// with first = 2 and last = 1, so mid(2, 0) is empty.
QString qvTrimText(const QString& text) {
  qsizetype first = 0;
  qsizetype last = text.size() - 1;
  while (first <= last && text.at(first).unicode() <= 0x20) ++first;
  while (last >= first && text.at(last).unicode() <= 0x20) --last;
  return text.mid(first, last - first + 1);
}

int AESKeySize(int keyBits) {
  if (keyBits == 192) return 24;
  if (keyBits == 256) return 32;
  return 16;
}

QByteArray AESKeyBuffer(const QString& keyText, int keyBits) {
  const int size = AESKeySize(keyBits);
  QByteArray buffer(size, '\0');
  QByteArray utf16;
  utf16.reserve(keyText.size() * 2);
  for (QChar c : keyText) {
    utf16.append(char(c.unicode() & 0xFF));
    utf16.append(char(c.unicode() >> 8));
  }
  // The limit counts characters but the loop copies bytes, two of which make up one character. The
  // key text "ABCD" with 128 bits gives n = 4, so the buffer is 41 00 42 00 followed by twelve
  // zero bytes. Both peers must build the same buffer, so this rule cannot change on one side
  // alone.
  const qsizetype n = std::min<qsizetype>(size, keyText.size());
  for (qsizetype i = 0; i < n; ++i) buffer[i] = utf16[i];
  return buffer;
}

QString StrToHexText(const QString& text) {
  QString out;
  out.reserve(text.size() * 2);
  // The padding keeps codes below 16 at two digits: a CR becomes "0D". HexTextToStr reads fixed
  // pairs, so only characters up to U+00FF survive the way back; the Base64 text passed in by
  // EncryptString is plain ASCII.
  for (QChar c : text) out += QString::number(c.unicode(), 16).toUpper().rightJustified(2, QLatin1Char('0'));
  return out;
}

QString HexTextToStr(const QString& hex) {
  QString out;
  out.reserve(hex.size() / 2 + 1);
  for (qsizetype i = 0; i < hex.size(); i += 2) {
    // The last step may find a single digit: "414" gives U+0041 and then U+0004.
    const qsizetype len = std::min<qsizetype>(2, hex.size() - i);
    int value = 0;
    for (qsizetype j = 0; j < len; ++j) {
      const int d = hexDigit(hex.at(i + j));
      if (d < 0)
        throw EConvertError(QStringLiteral("'%1' 不是有效的整数值").arg(QStringLiteral("$") + hex.mid(i, len)));
      value = value * 16 + d;
    }
    out += QChar(char16_t(value));
  }
  return out;
}

QByteArray qvBase64Lines(const QByteArray& bytes) {
  const QByteArray plain = bytes.toBase64();
  QByteArray out;
  out.reserve(plain.size() + plain.size() / 38 + 2);
  for (qsizetype i = 0; i < plain.size(); i += 76) {
    const QByteArray chunk = plain.mid(i, 76);
    out.append(chunk);
    // A full last line gets its CR LF too: 57 bytes make exactly 76 characters and the result is
    // 78 long, while a shorter last line ends bare.
    if (chunk.size() == 76) out.append("\r\n");
  }
  return out;
}

QByteArray qvBase64Decode(const QByteArray& text) {
  static const QByteArray alphabet("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
  QByteArray out;
  out.reserve(text.size() * 3 / 4);
  quint32 bits = 0;
  int nbits = 0;
  for (char ch : text) {
    if (ch == '=') break;
    const qsizetype v = alphabet.indexOf(ch);
    if (v < 0) continue;
    // Each character adds 6 bits and a byte leaves as soon as 8 are there. For "QUI=", Q and U
    // (16, 20) give 12 bits: 0x41 goes out and 4 stay; I (8) makes 10: 0x42 goes out and 2 are
    // dropped at the "=". Old bits shifted out at the top were already used.
    bits = (bits << 6) | quint32(v);
    nbits += 6;
    if (nbits >= 8) {
      nbits -= 8;
      out.append(char((bits >> nbits) & 0xFF));
    }
  }
  return out;
}

void EncryptAESStreamECB(QIODevice& source, qint64 count, const QByteArray& key, QIODevice& dest) {
  // Called only to reject a bad key size before the source is moved or anything is written, even
  // when the source is empty.
  cipherFor(key);
  qint64 left = streamRange(source, count);
  while (left >= BlockSize) {
    writeBlock(dest, runBlocks(key, readBlock(source, BlockSize), true));
    left -= BlockSize;
  }
  if (left > 0) {
    QByteArray block = readBlock(source, left);
    block.append(QByteArray(BlockSize - block.size(), '\0'));
    writeBlock(dest, runBlocks(key, block, true));
  }
}

void DecryptAESStreamECB(QIODevice& source, qint64 count, const QByteArray& key, QIODevice& dest) {
  cipherFor(key);
  qint64 left = streamRange(source, count);
  if (left == 0) return;
  // Checked before the first block is read, so a damaged length produces no partial output.
  if (left % BlockSize != 0) throw EAESError();
  while (left > 0) {
    writeBlock(dest, runBlocks(key, readBlock(source, BlockSize), false));
    left -= BlockSize;
  }
}

void EncryptAES128StreamECB(QIODevice& s, qint64 n, const QByteArray& k, QIODevice& d) { requireKeySize(k, 16); EncryptAESStreamECB(s, n, k, d); }
void EncryptAES192StreamECB(QIODevice& s, qint64 n, const QByteArray& k, QIODevice& d) { requireKeySize(k, 24); EncryptAESStreamECB(s, n, k, d); }
void EncryptAES256StreamECB(QIODevice& s, qint64 n, const QByteArray& k, QIODevice& d) { requireKeySize(k, 32); EncryptAESStreamECB(s, n, k, d); }
void DecryptAES128StreamECB(QIODevice& s, qint64 n, const QByteArray& k, QIODevice& d) { requireKeySize(k, 16); DecryptAESStreamECB(s, n, k, d); }
void DecryptAES192StreamECB(QIODevice& s, qint64 n, const QByteArray& k, QIODevice& d) { requireKeySize(k, 24); DecryptAESStreamECB(s, n, k, d); }
void DecryptAES256StreamECB(QIODevice& s, qint64 n, const QByteArray& k, QIODevice& d) { requireKeySize(k, 32); DecryptAESStreamECB(s, n, k, d); }

namespace {
// Runs a whole byte string through a stream routine.
template <class Routine>
QByteArray throughStream(QByteArray bytes, const QByteArray& key, Routine routine) {
  QBuffer source(&bytes);
  source.open(QIODevice::ReadOnly);
  QByteArray out;
  QBuffer dest(&out);
  dest.open(QIODevice::WriteOnly);
  // The count 0 makes the routine take the whole buffer from its start.
  routine(source, 0, key, dest);
  dest.close();
  return out;
}
}  // namespace

QString EncryptString(const QString& plain, const QString& keyText, int keyBits) {
  // A blank text leaves here as an empty result, with no cipher block. Otherwise the length
  // follows the blocks: one ASCII letter fills a 16-byte block, which gives 24 Base64 characters
  // and 48 hexadecimal digits.
  const QString text = qvTrimText(plain);
  if (text.isEmpty()) return QString();
  const QByteArray cipher = throughStream(qvToGBK(text), AESKeyBuffer(keyText, keyBits), EncryptAESStreamECB);
  return StrToHexText(QString::fromLatin1(qvBase64Lines(cipher)));
}

QString DecryptString(const QString& hex, const QString& keyText, int keyBits) {
  const QString base64 = HexTextToStr(hex);
  // Only ASCII characters can belong to the Base64 alphabet; anything else is skipped anyway.
  const QByteArray cipher = qvBase64Decode(base64.toLatin1());
  // The trim also removes the zero bytes that encryption added to the last block, since U+0000 is
  // below U+0020. It has to come after the GBK decoding, as it works on characters.
  return qvTrimText(qvFromGBK(throughStream(cipher, AESKeyBuffer(keyText, keyBits), DecryptAESStreamECB)));
}
