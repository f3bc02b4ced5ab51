// An account in use gets its first sub-account: its own lines, balances, openings, item balances
// and cash-flow assignments move to that sub-account, and every ledger shows the same figures for
// the account before and after (the sub-account's rows are the account's own of before).
#include "qvAccountSplit.h"
#include "qvJanuaryReports.h"
#include "qvOpenMonth.h"

#include <functional>

using namespace ledgerkit;
using namespace ledgerkit::january;

namespace {

class AccountSplit : public TqvGoldenBookSuite {
protected:
  // The rows with the fields (by position) blanked that name an account: a line's own or its
  // opposite line's account is the sub-account after the move.
  static QStringList withoutAccounts(const QStringList& rows, const QList<int>& fields) {
    QStringList out;
    for (const QString& row : rows) {
      QStringList cells = row.split(QLatin1Char('|'));
      for (int f : fields)
        if (f < cells.size()) cells[f].clear();
      out << cells.join(QLatin1Char('|'));
    }
    return out;
  }

  // The account alone from November to February.
  static QStringList detailLedger(const char* account, bool unposted) {
    TqvDetailLedgerConditions c = DetailLedger(QString::fromLatin1(account), QString::fromLatin1(account), 1, unposted);
    c.startPeriod = 201211;
    c.endPeriod = 201302;
    return withoutAccounts(Shown(c), {9});
  }
  // Item rows belong to the account that carries the items: the sub-account's level.
  static QStringList accountBalance(bool unposted) { return Shown(AccountBalance(1, false, unposted)); }
  static QStringList itemSummary(bool unposted) { return withoutAccounts(Shown(ItemSummaryLedger(unposted)), {2, 3, 4, 5}); }

  // Every report of the book, by name.
  static QMap<QString, QStringList> reports() {
    QMap<QString, QStringList> all;
    const std::pair<const char*, std::function<QStringList()>> builds[] = {
        {"general ledger", Build(GeneralLedger(false))},
        {"general ledger with unposted vouchers", Build(GeneralLedger(true))},
        {"detail ledger of the receivables", [] { return detailLedger("1122", false); }},
        {"detail ledger of the receivables with unposted vouchers", [] { return detailLedger("1122", true); }},
        {"detail ledger of cash with unposted vouchers", [] { return detailLedger("1001", true); }},
        {"account balance", [] { return accountBalance(false); }},
        {"account balance with unposted vouchers", [] { return accountBalance(true); }},
        {"item summary ledger", [] { return itemSummary(false); }},
        {"item summary ledger with unposted vouchers", [] { return itemSummary(true); }},
        {"multi-column ledger by customer", Build(MultiColumnLedger(true))},
        {"cash-flow statement", Build(CashFlowStatement(true))},
        {"cash-flow detail", [] { return withoutAccounts(Shown(CashFlowDetail(true)), {12, 13}); }},
    };
    for (const auto& [name, build] : builds) all.insert(QString::fromLatin1(name), build());
    return all;
  }

  // What the account dialog does when the sub-account is saved: the sub-account with the
  // parent's direction and items, and the parent's amounts moved in one transaction.
  static void split(const QString& parentNo, const QString& subNo, const char* flags) {
    const int parent = AccountId(parentNo);
    const int sub = Book().Account(subNo, QStringLiteral("拆分") + subNo, parent);
    if (*flags) Flags(subNo, QString::fromLatin1(flags));
    TqvConnection& connection = *qvDMBase->UniConnection1;
    TqvTransaction guard(connection);
    ASSERT_TRUE(LockOpenMonth(connection, TqvMonthLock::Exclusive).Locked());
    MoveOwnAmounts(connection, parent, sub);
    guard.commit();
  }
};

TEST_F(AccountSplit, EveryReportShowsTheSameFiguresAfterTheMove) {
  // A cash-flow assignment of January's cash voucher, a multi-column ledger of the receivables by
  // customer and one by account columns, and a voucher-template line on the receivables.
  SqlExec(QStringLiteral("INSERT INTO t_VoucherCash (FID,FNo,FName) VALUES (9001,'01.01.09','销售收现')"));
  SqlExec(QStringLiteral("INSERT INTO t_vouchercashflowbal (FSID,FVoucherID,FFormAccountID,FListAccountID,FCashItemID,FAmount) "
                         "SELECT 1, l.FFormID, %1, %2, 9001, 300 FROM t_VoucherList l JOIN t_VoucherForm f ON f.FID=l.FFormID "
                         "WHERE f.FDate='2013-01-08' AND f.FNumber=1 AND l.FAccountID=%1")
             .arg(AccountId(QStringLiteral("1001")))
             .arg(AccountId(QStringLiteral("1122"))));
  SqlExec(QStringLiteral("INSERT INTO t_vouchermulform (FID,FName,FAccountID,FItemType) VALUES (1,'应收多栏',%1,1)")
              .arg(AccountId(QStringLiteral("1122"))));
  SqlExec(QStringLiteral("INSERT INTO t_vouchermullist (FID,FFormID,FItemID,FName,FDC) VALUES (1,1,%1,'客户甲',1),(2,1,%2,'客户乙',1)")
              .arg(book::C01)
              .arg(book::C02));
  SqlExec(QStringLiteral("INSERT INTO t_VoucherModelList (FID,FFormID,FAccountID) VALUES (1,1,%1)").arg(AccountId(QStringLiteral("1122"))));

  const QMap<QString, QStringList> before = reports();
  const QStringList itemDetailBefore = Shown(ItemDetailLedger(QStringLiteral("1122"), true));
  split(QStringLiteral("1122"), QStringLiteral("1122.01"), "FDetailID=1,FIsCustomer=1");
  split(QStringLiteral("1001"), QStringLiteral("1001.01"), "FIsCash=1");
  split(QStringLiteral("2202"), QStringLiteral("2202.01"), "FDetailID=1,FIsSupplier=1");
  const QMap<QString, QStringList> after = reports();
  // The item detail ledger is one account's: the sub-account now shows what the account showed.
  EXPECT_FALSE(itemDetailBefore.isEmpty());
  EXPECT_EQ(Shown(ItemDetailLedger(QStringLiteral("1122.01"), true)), itemDetailBefore);
  for (auto it = before.cbegin(); it != before.cend(); ++it) {
    EXPECT_FALSE(it.value().isEmpty()) << it.key().toStdString();
    EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
  }

  // Nothing is left on the parents but their roll-ups, and the sub-accounts carry what they had.
  EXPECT_EQ(SqlCount(QStringLiteral("SELECT COUNT(*) FROM t_VoucherList WHERE FAccountID IN (%1,%2,%3)")
                         .arg(AccountId(QStringLiteral("1122")))
                         .arg(AccountId(QStringLiteral("1001")))
                         .arg(AccountId(QStringLiteral("2202")))),
            0);
  EXPECT_EQ(SqlCount(QStringLiteral("SELECT COUNT(*) FROM t_VoucherBalanceItem WHERE FAccountID=%1").arg(AccountId(QStringLiteral("1122")))), 0);
  EXPECT_EQ(SqlRows(QStringLiteral("SELECT p.FYear, p.FPeriod, p.FEndAmount = s.FEndAmount AND p.FDebitAmount = s.FDebitAmount,"
                                   " p.FDetail, s.FDetail FROM t_voucherbalance p JOIN t_voucherbalance s ON s.FYear=p.FYear AND"
                                   " s.FPeriod=p.FPeriod AND s.FAccountID=%2 WHERE p.FAccountID=%1 ORDER BY 1, 2")
                        .arg(AccountId(QStringLiteral("1122")))
                        .arg(AccountId(QStringLiteral("1122.01")))),
            (QStringList{"2012|10|1|0|1", "2012|11|1|0|1", "2012|12|1|0|1", "2013|1|1|0|1"}));
  EXPECT_EQ(SqlText(QStringLiteral("SELECT concat(FFormAccountID=%1, FListAccountID=%2) FROM t_vouchercashflowbal")
                        .arg(AccountId(QStringLiteral("1001.01")))
                        .arg(AccountId(QStringLiteral("1122.01")))),
            QStringLiteral("11"));
  EXPECT_EQ(SqlCount(QStringLiteral("SELECT COUNT(*) FROM t_VoucherModelList WHERE FAccountID=%1").arg(AccountId(QStringLiteral("1122.01")))), 1);
}

}  // namespace
