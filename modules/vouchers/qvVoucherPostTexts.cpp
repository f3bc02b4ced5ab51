/*
 * Turns the outcome of posting and unposting runs into the lines and messages shown to the user,
 * and checks the open month for missing voucher numbers. The result builders sort a copy of the
 * run's results, split it by the error and failed flags and write one section per group, leaving
 * out empty groups. They touch no database; only the gap check does, reading the month's numbers
 * and passing them through the gap builder to the information window.
 */
#include "qvVoucherPostTexts.h"

#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "qvFBaseForm_VoucherPost_Info.h"
#include "qvMessageDlg.h"
#include "qvVoucherPostFun.h"

#include <algorithm>

namespace {
// Works on its own copy, so the caller's results keep the order of the run; rows equal in date,
// year and number stay in that order too.
QList<TqvPostResult> inListOrder(QList<TqvPostResult> rows) {
  std::stable_sort(rows.begin(), rows.end(), [](const TqvPostResult& a, const TqvPostResult& b) {
    return std::tie(a.date, a.year, a.number) < std::tie(b.date, b.year, b.number);
  });
  return rows;
}

QString voucherLine(const TqvPostResult& r, const QString& info) {
  return r.typeName + QStringLiteral(" - ") + QString::number(r.number) + QStringLiteral("  ") + info;
}

// The section of the vouchers that failed: the heading, an empty line, a line each with its
// reason, three empty lines; nothing when none failed.
QStringList failedSection(const QList<TqvPostResult>& rows, const QString& action) {
  QList<TqvPostResult> failed;
  for (const TqvPostResult& r : rows)
    if (r.failed) failed.append(r);
  if (failed.isEmpty()) return {};
  QStringList lines{action + QStringLiteral("失败的凭证共 ") + QString::number(failed.size()) + QStringLiteral(" 张"), QString()};
  for (const TqvPostResult& r : failed) lines << voucherLine(r, r.info);
  lines << QString() << QString() << QString();
  return lines;
}
}  // namespace

QStringList PostInfoHeader(int year, int month) {
  return {QStringLiteral("    期间 ") + QString::number(year) + QLatin1Char('.') + QString::number(month),
          QString(40, QLatin1Char('-')), QStringLiteral(" ")};
}

QStringList PostResultLines(const QList<TqvPostResult>& results) {
  QList<TqvPostResult> refused, posted;
  const QList<TqvPostResult> rows = inListOrder(results);
  // The failed flag is tested first: a failed voucher goes to its own section and is not counted
  // as unchecked, whatever its error flag says.
  for (const TqvPostResult& r : rows)
    if (!r.failed) (r.error ? refused : posted).append(r);
  QStringList lines;
  if (!refused.isEmpty()) {
    lines << QStringLiteral("没有审核的凭证共 ") + QString::number(refused.size()) + QStringLiteral(" 张,不能过账") << QString();
    for (const TqvPostResult& r : refused) lines << voucherLine(r, r.info);
    lines << QString() << QString() << QString();
  }
  lines << failedSection(rows, QStringLiteral("过帐"));
  if (!posted.isEmpty()) {
    lines << QString(40, QLatin1Char('-')) << QStringLiteral("成功过账的凭证共 ") + QString::number(posted.size()) + QStringLiteral(" 张")
          << QString();
    for (const TqvPostResult& r : posted) lines << voucherLine(r, r.info);
    lines << QString() << QString() << QString();
  }
  return lines;
}

QStringList UnpostResultLines(const QList<TqvPostResult>& results) {
  QList<TqvPostResult> done;
  const QList<TqvPostResult> rows = inListOrder(results);
  for (const TqvPostResult& r : rows)
    if (!r.error) done.append(r);
  QStringList lines = failedSection(rows, QStringLiteral("反过帐"));
  // A failed section, when there is one, still stands above this line.
  if (done.isEmpty()) return lines << QStringLiteral("没有本期已过帐的凭证");
  lines << QStringLiteral("成功反过账的凭证共 ") + QString::number(done.size()) + QStringLiteral(" 张") << QString();
  for (const TqvPostResult& r : done) lines << voucherLine(r, QStringLiteral(" 成功反过帐"));
  lines << QString() << QString() << QString();
  return lines;
}

// Gives an empty text for an answer that is not a failure of the whole run; a mode other than 1 is
// worded as unposting.
QString PostRunFailureText(int answer, int mode) {
  const bool post = mode == 1;
  switch (answer) {
    case PostNoPeriod:
      return post ? QStringLiteral("未能读取当前会计期间(FVoucherAccDate),不能过帐")
                  : QStringLiteral("未能读取当前会计期间(FVoucherAccDate),不能反过帐");
    case PostPeriodBusy:
      // A month value built only for its wording, so the message matches the refusal of the period
      // lock itself; year and month are 0 here.
      return TqvOpenMonth{TqvOpenMonth::State::Busy, 0, 0, TqvMonthLock::Exclusive}.Refusal();
    case PostCancelled:
      return TqvOpenMonth{TqvOpenMonth::State::Cancelled, 0, 0, TqvMonthLock::Exclusive}.Refusal(
          post ? QStringLiteral("没有过帐") : QStringLiteral("没有反过帐"));
    case PostRunFailed:
      return post ? QStringLiteral("凭证过帐失败,本次过帐已全部取消") : QStringLiteral("凭证反过帐失败,本次反过帐已全部取消");
    default:
      return QString();
  }
}

// Needs the numbers in ascending order and counts from 1, so a month starting at 3 reports 1 - 2.
// For 1, 2, 4, 4, 8 it lists 3 and 5 - 7, then a total of 4. Numbers missing after the highest one
// cannot be seen.
QStringList VoucherNumberGapLines(const QList<int>& numbers) {
  if (numbers.isEmpty()) return {QStringLiteral("  本期没有录入凭证单据")};
  QStringList lines;
  int prev = 0, missing = 0;
  for (int n : numbers) {
    // Also passes over 0 and negative numbers, since prev starts at 0.
    if (n <= prev) continue;  // a repeated number
    if (n != prev + 1) {
      missing += n - prev - 1;
      QString line = QStringLiteral("  记 --- ") + QString::number(prev + 1);
      // A gap of one number is shown alone: after 2, the number 4 gives just 3.
      if (n != prev + 2) line += QStringLiteral(" - ") + QString::number(n - 1);
      lines << line;
    }
    prev = n;
  }
  if (missing == 0) return {QStringLiteral("  本期没有凭证断号")};
  lines << QString(30, QLatin1Char('-')) << QStringLiteral("  记字共有") + QString::number(missing) + QStringLiteral("个凭证断号");
  return lines;
}

void CheckVoucherNumberGaps() {
  if (!LoadPostPeriod()) {
    MessageDlg(QStringLiteral("未能读取当前会计期间(FVoucherAccDate),不能进行断号检查"), mtWarning, mbOK);
    return;
  }
  TqvQuery q(qvDMBase->UniConnection1);
  // The order is what the gap builder relies on. Only a negative answer is a failure; an empty
  // month goes on and gets its own line.
  if (OpenQuery(&q, QStringLiteral("SELECT FNumber FROM t_VoucherForm WHERE FYear=:y AND FPeriod=:m ORDER BY FNumber"),
                {{QStringLiteral("y"), PostYear}, {QStringLiteral("m"), PostMonth}}) < 0) {
    MessageDlg(QStringLiteral("读取本期凭证失败,不能进行断号检查"), mtWarning, mbOK);
    return;
  }
  QList<int> numbers;
  for (q.First(); !q.Eof(); q.Next()) numbers << q.FieldByName(QStringLiteral("FNumber")).AsInteger();
  ShowPostInfo(QStringLiteral("断号检查结果"), PostInfoHeader(PostYear, PostMonth) + VoucherNumberGapLines(numbers));
}
