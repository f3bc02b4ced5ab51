#pragma once
// The copy-data message to the shell: the command number in decimal followed by the command's
// text, in GBK with its terminating zero counted, sent (the sender waits for the receiver) with
// the bill or report type as the first message parameter.
#include "qvWindows.h"

#include <QByteArray>
#include <QString>

// The bytes sent: number + text in GBK, then a zero byte.
QByteArray CopyDataBytes(int number, const QString& text);
void SendCopyData(HWND handle, int code, const QString& text, int number);
