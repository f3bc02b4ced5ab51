#pragma once
// The texts of the posting results and the number-gap check, as the result window shows them.
#include "qvVoucherPosting.h"

#include <QStringList>

// "    期间 2026.1", a line of 40 "-" and " ".
QStringList PostInfoHeader(int year, int month);
// The refused section ("没有审核的凭证共 n 张,不能过账"), the failed one ("过帐失败的凭证共 n 张",
// each with its reason) and the posted one ("成功过账的凭证共 n 张"), each only when it has
// vouchers, in order of date, year and number.
QStringList PostResultLines(const QList<TqvPostResult>& results);
// The unposting result: the failed section ("反过帐失败的凭证共 n 张"), then "没有本期已过帐的凭证"
// or "成功反过账的凭证共 n 张" with one line each.
QStringList UnpostResultLines(const QList<TqvPostResult>& results);
// The message of a run (mode 1 post, 0 unpost) that handled nothing or whose commit failed:
// PostNoPeriod, PostPeriodBusy, PostCancelled ("等待另一工作站时已取消,没有过帐"), PostRunFailed
// ("凭证过帐失败,本次过帐已全部取消"); empty for any other answer.
QString PostRunFailureText(int answer, int mode);
// The gap lines for the period's numbers in ascending order ("  记 --- 3 - 4", the total). A
// repeated number is no gap.
QStringList VoucherNumberGapLines(const QList<int>& numbers);

// The number-gap check of the open month in a result window ("断号检查结果").
void CheckVoucherNumberGaps();
