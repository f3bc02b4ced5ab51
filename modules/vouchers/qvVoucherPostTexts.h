#pragma once
// The texts of the posting results and the number-gap check, as the result window shows them.
#include "qvVoucherPosting.h"

#include <QStringList>

// "    期间 2026.1", a line of 40 "-" and " ".
QStringList PostInfoHeader(int year, int month);
// The refused section ("没有审核的凭证共 n 张,不能过账") and the posted one ("成功过账的凭证共 n
// 张"), each only when it has vouchers, in order of date, year and number.
QStringList PostResultLines(const QList<TqvPostResult>& results);
// The unposting result: "没有本期已过帐的凭证" or "成功反过账的凭证共 n 张" with one line each.
QStringList UnpostResultLines(const QList<TqvPostResult>& results);
// The gap lines for the period's numbers in ascending order ("  记 --- 3 - 4", the total). A
// repeated number is no gap.
QStringList VoucherNumberGapLines(const QList<int>& numbers);

// The number-gap check of the open month in a result window ("断号检查结果").
void CheckVoucherNumberGaps();
