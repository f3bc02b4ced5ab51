/*
 * Joins number and text into one GBK byte string, so 12 with "ab" travels as 12ab\0.
 */
#include "qvCopyData.h"

#include "qvGBK.h"

QByteArray CopyDataBytes(int number, const QString& text) {
  QByteArray bytes = qvToGBK(QString::number(number) + text);
  bytes.append('\0');
  return bytes;
}

void SendCopyData(HWND handle, int code, const QString& text, int number) {
  SendCopyDataMessage(handle, NullHWND, code, CopyDataBytes(number, text));
}
