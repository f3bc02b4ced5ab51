#pragma once
// The posting suites' additions to the voucher fixture: a nine-level branch (9001 → … →
// 9001.02.03.04.05.06.07.08.09), two accounts whose parents point at each other, one whose parent
// is no account, empty balance tables, and readers of the balance rows.
#include "qvFBaseForm_VoucherPost_Info.h"
#include "qvVoucherFixture.h"
#include <QTimer>
#include "qvVoucherPostFun.h"
#include "qvVoucherPosting.h"

namespace fixture {
constexpr int DeepRoot = 950;  // levels 1..9: FID 950..958
constexpr int DeepLeaf = 958;
constexpr int Cycle = 960;     // 960 ↔ 961
constexpr int Orphan = 962;    // its parent 969 is no account
}  // namespace fixture

class TqvPostingSuite : public TqvVoucherSuite {
protected:
  void SetUp() override {
    TqvVoucherSuite::SetUp();
    QStringList rows;
    QString no = QStringLiteral("9001");
    for (int level = 1; level <= 9; ++level) {
      const int id = fixture::DeepRoot + level - 1;
      if (level > 1) no += QStringLiteral(".0%1").arg(level);
      rows << QStringLiteral("(%1,'%2','深%3','深%3',%3,%4,%5,%6,1,1)")
                  .arg(id).arg(no).arg(level).arg(level == 1 ? 0 : id - 1).arg(fixture::DeepRoot).arg(level == 9 ? 1 : 0);
    }
    rows << QStringLiteral("(960,'9101','环甲','环甲',2,961,960,1,1,1)") << QStringLiteral("(961,'9102','环乙','环乙',2,960,961,0,1,1)")
         << QStringLiteral("(962,'9103.01','断链','断链',2,969,969,1,1,1)");
    SqlExec(QStringLiteral("INSERT IGNORE INTO t_voucheraccount (FID,FNo,FName,FFullName,FLevel,FParentID,FRootID,FDetail,"
                           "FGroupID,FDC) VALUES ") + rows.join(QLatin1Char(',')));
    SqlExec("DELETE FROM t_VoucherBalanceItem");
    LoadPostPeriod();
  }

  // "debit/credit/end" of an account's row in a month, "" when there is none.
  static QString Balance(int account, int year = 2026, int month = 1) {
    return SqlValue(QStringLiteral("SELECT CONCAT(FORMAT(IFNULL(FDebitAmount,0),2,'en_US'),'/',FORMAT(IFNULL(FCreditAmount,0),2,"
                                   "'en_US'),'/',FORMAT(IFNULL(FEndAmount,0),2,'en_US')) FROM t_voucherbalance WHERE "
                                   "FYear=:y AND FPeriod=:m AND FAccountID=:a"),
                    {{QStringLiteral("y"), year}, {QStringLiteral("m"), month}, {QStringLiteral("a"), account}})
        .toString();
  }
  static QString Begin(int account, int year, int month) {
    return SqlValue(QStringLiteral("SELECT FORMAT(FBeginAmount,2,'en_US') FROM t_voucherbalance WHERE FYear=:y AND FPeriod=:m "
                                   "AND FAccountID=:a"),
                    {{QStringLiteral("y"), year}, {QStringLiteral("m"), month}, {QStringLiteral("a"), account}})
        .toString();
  }
  // An account set from before a repeated item combination was refused: account 904's customer
  // and department entered twice among the openings (1 and 2, one of them with empty ids), both
  // carried into January, whose account row begins at 3; the set not yet merged.
  static void SeedRepeatedItemOpenings() {
    SqlExec("DELETE FROM t_comParameters WHERE FName='FItemBalanceMerged'");
    SqlExec("INSERT INTO t_VoucherBalanceItem (FYear,FPeriod,FAccountID,FCustomerID,FSupplierID,FDeptID,FEmployeeID,"
            "FBeginAmount,FEndAmount,FBeginAmountFor,FEndAmountFor) VALUES (2025,12,904,901,0,901,0,1,1,1,1),"
            "(2025,12,904,901,NULL,901,NULL,2,2,2,2),(2026,1,904,901,0,901,0,1,1,1,1),(2026,1,904,901,0,901,0,2,2,2,2)");
    SqlExec("INSERT INTO t_voucherbalance (FYear,FPeriod,FAccountID,FBeginAmount,FEndAmount) VALUES (2026,1,904,3,3)");
  }
  // Account 904's item rows as "year-month begin/debit/credit/end", joined by "|".
  static QString ItemRows() {
    return SqlValue("SELECT GROUP_CONCAT(CONCAT(FYear,'-',FPeriod,' ',FORMAT(FBeginAmount,2),'/',FORMAT(FDebitAmount,2),'/',"
                    "FORMAT(FCreditAmount,2),'/',FORMAT(FEndAmount,2)) ORDER BY FYear,FPeriod,FID SEPARATOR '|') "
                    "FROM t_VoucherBalanceItem WHERE FAccountID=904")
        .toString();
  }
  static int Merged() { return SqlCount("SELECT IFNULL(MAX(FBoolValue),0) FROM t_comParameters WHERE FName='FItemBalanceMerged'"); }
  static int Posted(int id) { return SqlCount(QStringLiteral("SELECT IFNULL(FIsPost,0) FROM t_VoucherForm WHERE FID=:id"), {{QStringLiteral("id"), id}}); }
  static void SetItems(int voucher, int sid, int customer, int supplier = 0, int dept = 0) {
    SqlExec(QStringLiteral("UPDATE t_VoucherList SET FCustomerID=:c, FSupplierID=:s, FDeptID=:d WHERE FFormID=:f AND FSID=:i"),
            {{QStringLiteral("c"), customer}, {QStringLiteral("s"), supplier}, {QStringLiteral("d"), dept},
             {QStringLiteral("f"), voucher}, {QStringLiteral("i"), sid}});
  }
  // Posts (mode 1) or unposts (0) each voucher in a transaction of its own.
  static QList<int> PostEach(const QList<int>& ids, int mode = 1) {
    TqvVoucherPosting posting(*DM()->UniConnection1, mode);
    QList<int> answers;
    for (int id : ids) answers << posting.PostVoucher(id);
    return answers;
  }
};

// Answers every result window that shows while it lives: keeps its caption and text, closes it.
class TqvInfoCatcher {
public:
  TqvInfoCatcher() {
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* info = qobject_cast<TFBaseForm_VoucherPost_Info*>(w);
        if (!info || !info->isVisible()) continue;
        captions << info->windowTitle();
        texts << info->Memo1->toPlainText().split(QLatin1Char('\n'));
        info->reject();
      }
    });
    m_timer.start(10);
  }
  QStringList captions;
  QList<QStringList> texts;

private:
  QTimer m_timer;
};
