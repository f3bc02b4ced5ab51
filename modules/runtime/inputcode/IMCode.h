#pragma once
// Input codes: the upper-case initials of a name's Chinese characters in toneless pinyin, with
// Latin letters and digits kept ("中国" gives "ZG", "张三ABC" gives "ZSABC"), stored in FCode of
// every code-table record so that a user finds it by typing a few letters.
//
// The work happens on the name's GBK bytes: a byte below 0x81 is one character; a byte from 0x81
// followed by a byte from 0x40 is one two-byte character.
#include <QByteArray>
#include <QString>

enum TIMCodeFlag : int {
  imFullSpelling = 1,  // the whole syllable instead of its first letter
  imUnknownMark = 2,   // a character without a reading gives "?" instead of nothing
  imKeepAll = 4,       // keep every single-byte and full-width character, not only digits and letters
};

// The code of GBK text under the flags, cut to maxLength bytes; negative flags give "".
QByteArray BuildIMCode(const QByteArray& gbkText, int flags, int maxLength);
// The same for a name, converted to GBK first.
QString BuildIMCode(const QString& name, int flags, int maxLength);

// The input code every module stores: unknown characters marked "?", at most 255 characters.
QString GetIMCode(const QString& name);
