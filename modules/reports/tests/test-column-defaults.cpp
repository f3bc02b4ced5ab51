// The column defaults of a report, written by the first start of its window, with two workstations
// that really commit: a start whose transaction read the table before the other workstation
// committed its defaults still stores no second row of a column.
#include "printing/qvReportsPath.h"
#include "qvCommitSuite.h"
#include "qvDBHelpers.h"
#include "qvFBaseForm_ReportVoucherList.h"
#include "qvLedgerTemplates.h"
#include "qvQuery.h"

#include <memory>

namespace {

class ColumnDefaults : public TqvCommitSuite {
protected:
  // A detail ledger window started as a drill-down (no condition dialog) at the workstation qvDMBase
  // points to; its start-up writes the defaults when it finds none.
  static void Start() {
    auto w = std::make_unique<TFBaseForm_ReportVoucherList>(nullptr);
    w->BillType = 4036;
    w->IsPenetrate = true;
    w->FilterSQL = QStringLiteral(";FYear=2013;Fperiod=1;FNo=1001;FIsSub=0;FIsGroup=0;FAccountID=1");
    w->show();
  }
  static int Rows(const char* where = "") {
    return Committed(QStringLiteral("SELECT COUNT(*) FROM t_comfieldname WHERE FBillTypeName='明细分类账'%1").arg(QLatin1String(where))).toInt();
  }
};

TEST_F(ColumnDefaults, TwoFirstStartsStoreEachColumnOnce) {
  ASSERT_GT(qvWriteLedgerTemplates(GetReportsPath() + QStringLiteral("ReportVocher")), 0);
  {
    // The first workstation's transaction has read the settings, finding none ...
    TqvTransaction first(*DM()->UniConnection1);
    TqvQuery q(DM()->UniConnection1);
    ASSERT_EQ(OpenQuery(&q, QStringLiteral("SELECT COUNT(*) FROM t_comfieldname WHERE FBillTypeName='明细分类账'")), 1);
    EXPECT_EQ(q.FieldValue(0, 0).toInt(), 0);
    // ... when the second workstation's start stores and commits the defaults.
    AtSecond([] { Start(); });
    EXPECT_EQ(Rows(), 8);
    Start();
    first.commit();
  }
  EXPECT_EQ(Rows(), 8);
  EXPECT_EQ(Committed(QStringLiteral("SELECT COUNT(*) FROM (SELECT FFieldName FROM t_comfieldname WHERE FBillTypeName='明细分类账' "
                                     "GROUP BY FFieldName HAVING COUNT(*)>1) x"))
                .toInt(),
            0);
  EXPECT_EQ(Rows(" AND FSystemSID BETWEEN 1 AND 8"), 8);
  // A later start finds them and adds nothing.
  Start();
  EXPECT_EQ(Rows(), 8);
}

}  // namespace
