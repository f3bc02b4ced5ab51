/*
 * Walks a name's GBK bytes from left to right and appends a short code for each character.
 * BuildIMCode picks the branch by lead byte: symbol and letter rows have small tables of their
 * own, and other two-byte codes go through the syllable index. The QString overload converts to
 * GBK and back around the same walk, and GetIMCode fixes its flags and length.
 */
#include "IMCode.h"

#include "IMCodeTable.h"
#include "qvGBK.h"

namespace {

// Row 0xA2, trail 0xA1..0xFE: the numbered symbols as decimal digits.
const char* numberedSymbol(int trail) {
  static const char* const numbers[] = {"1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10",
                                        "11", "12", "13", "14", "15", "16", "17", "18", "19", "20"};
  struct Run {
    int first;
    int last;
  };
  // ⅰ..ⅹ, ⒈..⒛, ⑴..⒇, ①..⑩, ㈠..㈩, Ⅰ..Ⅻ
  static const Run runs[] = {{0xA1, 0xAA}, {0xB1, 0xC4}, {0xC5, 0xD8}, {0xD9, 0xE2}, {0xE5, 0xEE}, {0xF1, 0xFC}};
  // Trail 0xC7 lies in the third run at offset 2 and gives "3". The longest runs hold 20 symbols,
  // as many as the numbers table.
  for (const Run& run : runs)
    if (trail >= run.first && trail <= run.last) return numbers[trail - run.first];
  // An empty string, not null: the caller appends it unchecked, so a trail outside the runs adds
  // nothing, even under imUnknownMark.
  return "";
}

// Row 0xA6: capitals at 0xA1..0xB8 and small letters at 0xC1..0xD8 share one table.
const char* greekLetter(int trail) {
  static const char* const letters[24] = {"a", "b", "g", "d", "e", "z", "e", "th", "i", "k", "l",  "m",
                                          "n", "x", "o", "p", "r", "s", "t", "u", "ph", "kh", "ps", "o"};
  // 0xA8 and 0xC8 both land on entry 7, "th". Null for other trails lets the caller choose the
  // "?".
  if (trail >= 0xA1 && trail <= 0xB8) return letters[trail - 0xA1];
  if (trail >= 0xC1 && trail <= 0xD8) return letters[trail - 0xC1];
  return nullptr;
}

bool isDigitOrLatin(unsigned char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

char upper(unsigned char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : char(c); }

void appendUpper(QByteArray& code, const char* text) {
  for (const char* p = text; *p; ++p) code.append(upper(static_cast<unsigned char>(*p)));
}

}  // namespace

QByteArray BuildIMCode(const QByteArray& gbkText, int flags, int maxLength) {
  QByteArray code;
  if (flags < 0) return code;
  const bool fullSpelling = flags & imFullSpelling;
  const bool markUnknown = flags & imUnknownMark;
  const bool keepAll = flags & imKeepAll;
  const int size = int(gbkText.size());
  // Past the end it gives 0, so a lead byte cut off at the end of the text fails the trail test
  // below and is taken as a single byte.
  const auto byteAt = [&](int i) { return i < size ? static_cast<unsigned char>(gbkText[i]) : 0; };

  int i = 0;
  while (i < size) {
    const unsigned char lead = byteAt(i);
    const unsigned char trail = byteAt(i + 1);
    if (lead < 0x81 || trail < 0x40) {
      if (keepAll || isDigitOrLatin(lead)) code.append(upper(lead));
      i += 1;
      continue;
    }
    switch (lead) {
      case 0xA2:
        if (trail > 0xA0)
          code.append(numberedSymbol(trail));
        else if (markUnknown)
          code.append('?');
        break;
      case 0xA3: {
        // Full-width forms: the ASCII character trail - 0x80, in its own case.
        if (trail > 0x80) {
          const unsigned char ascii = static_cast<unsigned char>(trail - 0x80);
          if (keepAll || isDigitOrLatin(ascii)) code.append(char(ascii));
        }
        break;
      }
      case 0xA6:
        if (const char* letter = greekLetter(trail))
          appendUpper(code, letter);
        else if (markUnknown)
          code.append('?');
        break;
      default: {
        int syllable = 0;
        // Lead 0xFF and trail 0xFF are no GBK bytes: the table has no row or column for them.
        if (lead <= kIMLeadLast && trail <= kIMTrailLast) syllable = kIMSyllableIndex[(lead - kIMLeadFirst) * kIMTrailCount + (trail - kIMTrailFirst)];
        if (syllable <= 0 || syllable > kIMSyllableCount) {
          if (markUnknown) code.append('?');
        } else if (fullSpelling) {
          appendUpper(code, kIMSyllables[syllable]);
        } else {
          // Only the first letter counts, so "zhong" gives "Z".
          code.append(upper(static_cast<unsigned char>(kIMSyllables[syllable][0])));
        }
        break;
      }
    }
    i += 2;
  }
  // The cut counts bytes and may fall inside a full spelling; a negative maxLength means no limit.
  if (maxLength >= 0 && code.size() > maxLength) code.truncate(maxLength);
  return code;
}

QString BuildIMCode(const QString& name, int flags, int maxLength) {
  return qvFromGBK(BuildIMCode(qvToGBK(name), flags, maxLength));
}

QString GetIMCode(const QString& name) { return BuildIMCode(name, imUnknownMark, 255); }
