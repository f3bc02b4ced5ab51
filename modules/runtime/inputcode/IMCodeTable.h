#pragma once
// The toneless pinyin syllable of every two-byte GBK code (generated: IMCodeTable.cpp).

// Number of syllables; kIMSyllables[0] is the empty "no syllable".
extern const int kIMSyllableCount;
// Lower-case syllables, numbered from 1, "v" for ü ("lv", "nve"); at most six letters.
extern const char* const kIMSyllables[];

// Lead bytes 0x81..0xFE, trail bytes 0x40..0xFE: 126 * 191 codes.
constexpr int kIMLeadFirst = 0x81;
constexpr int kIMLeadLast = 0xFE;
constexpr int kIMTrailFirst = 0x40;
constexpr int kIMTrailLast = 0xFE;
constexpr int kIMTrailCount = kIMTrailLast - kIMTrailFirst + 1;
constexpr int kIMIndexSize = (kIMLeadLast - kIMLeadFirst + 1) * kIMTrailCount;
// The syllable number of code (lead, trail) at (lead - 0x81) * 191 + (trail - 0x40); 0 for none.
extern const unsigned short kIMSyllableIndex[kIMIndexSize];
