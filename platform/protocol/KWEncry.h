#pragma once
// The string cipher of the line protocol. A text is trimmed, encoded in GBK, enciphered with AES in
// ECB mode (zero padding, no extra block when the length is a multiple of 16) under a key buffer
// built from the key text, written as Base64 with CR LF after every 76 characters, and finally as
// upper-case hexadecimal digits, two per character. The clients use the same transformation; every
// byte of it is part of the wire format.
#include <QByteArray>
#include <QString>

#include <stdexcept>

class QIODevice;

// Base of the cipher's errors; what() is the UTF-8 message.
class EqvCipherError : public std::runtime_error {
public:
  explicit EqvCipherError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
  QString Message() const { return m_message; }

private:
  QString m_message;
};

// An enciphered text whose length is not a multiple of the block size.
class EAESError : public EqvCipherError {
public:
  EAESError() : EqvCipherError(QStringLiteral("解密错误,是否手动修改过密码")) {}
};

// A pair of characters that is not a hexadecimal number.
class EConvertError : public EqvCipherError {
public:
  using EqvCipherError::EqvCipherError;
};

// A block could not be read from or written to a stream.
class EStreamError : public EqvCipherError {
public:
  using EqvCipherError::EqvCipherError;
};

// Drops characters up to U+0020 (blanks and control characters) at both ends, nothing else.
QString qvTrimText(const QString& text);

// Key size in bytes for a key length in bits: 192 -> 24, 256 -> 32, any other value -> 16.
int AESKeySize(int keyBits);
// The key buffer: zero bytes, then the first min(size, key length in characters) BYTES of the key
// text's UTF-16LE form.
QByteArray AESKeyBuffer(const QString& keyText, int keyBits);

// The text's characters as two upper-case hexadecimal digits each (more for codes above 255).
QString StrToHexText(const QString& text);
// Each pair of digits from the first gives one character; a lone last digit is read alone.
// Throws EConvertError for a pair that is not hexadecimal.
QString HexTextToStr(const QString& hex);

// Base64 with the standard alphabet and "=" padding, CR LF after every 76 output characters.
QByteArray qvBase64Lines(const QByteArray& bytes);
// Decodes Base64, skipping characters outside the alphabet; "=" ends the data.
QByteArray qvBase64Decode(const QByteArray& text);

// Stream routines (ECB). They work on `count` bytes from the source's current position (0 means
// the whole source from its start; otherwise the smaller of count and the bytes left). The key is
// a key buffer of 16, 24 or 32 bytes, which chooses AES-128, -192 or -256.
// Encryption fills a short last block with zero bytes; decryption throws EAESError for a count
// that is not a multiple of 16 and keeps the padding. Read and write failures throw EStreamError.
void EncryptAESStreamECB(QIODevice& source, qint64 count, const QByteArray& key, QIODevice& dest);
void DecryptAESStreamECB(QIODevice& source, qint64 count, const QByteArray& key, QIODevice& dest);
// The same per key size; the key buffer must have the size of the name.
void EncryptAES128StreamECB(QIODevice& source, qint64 count, const QByteArray& key16, QIODevice& dest);
void EncryptAES192StreamECB(QIODevice& source, qint64 count, const QByteArray& key24, QIODevice& dest);
void EncryptAES256StreamECB(QIODevice& source, qint64 count, const QByteArray& key32, QIODevice& dest);
void DecryptAES128StreamECB(QIODevice& source, qint64 count, const QByteArray& key16, QIODevice& dest);
void DecryptAES192StreamECB(QIODevice& source, qint64 count, const QByteArray& key24, QIODevice& dest);
void DecryptAES256StreamECB(QIODevice& source, qint64 count, const QByteArray& key32, QIODevice& dest);

// Text -> hexadecimal line. An empty or blank text gives the empty text.
QString EncryptString(const QString& plain, const QString& keyText, int keyBits = 128);
// Hexadecimal line -> text (trimmed). Throws EConvertError or EAESError.
QString DecryptString(const QString& hex, const QString& keyText, int keyBits = 128);
