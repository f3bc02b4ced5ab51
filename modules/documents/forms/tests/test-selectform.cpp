// The source-document picker: which open lines each kind offers, the counterparty and period
// filters, the find, the consistency refusal, the result in selection order and a broken statement.
#include "controls/qvGridColumn.h"
#include "controls/qvGridDataController.h"
#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "qvDialogScript.h"
#include "qvFBaseForm_SelectForm.h"
#include "qvRecordingShell.h"
#include "qvRollbackSuite.h"
#include "qvTestSql.h"
#include "qvWindowDriver.h"

#include <gtest/gtest.h>

#include <QItemSelectionModel>
#include <QRegularExpression>
#include <QTableView>

namespace {
const QDate kFirst(QDate::currentDate().year(), QDate::currentDate().month(), 1);
const QDate kLast = kFirst.addMonths(1).addDays(-1);

QString day(const QDate& d) { return QLatin1Char('\'') + d.toString(Qt::ISODate) + QLatin1Char('\''); }

class SelectForm : public TqvRollbackSuite {
protected:
  void SetUp() override {
    TqvRollbackSuite::SetUp();
    SqlExec("insert into t_comClient (FID, FNo, FName, FCode) values (901, 'C901', 'Alpha', 'ALPHA'), (902, 'C902', 'Beta', 'BETA')");
    SqlExec("insert into t_comdepartment (FID, FNo, FName, FCode) values (901, 'D1', 'Shop', 'SHOP'), (902, 'D2', 'Lab', 'LAB')");
    SqlExec("insert into t_comProducts (FID, FNo, FName, FCode) values (901, 'P901', 'Widget', 'WID')");
    // Sales orders: 901 one line delivered but not produced, one partly delivered; 902 another
    // customer on the month's last day; 903 unchecked; 904 last month.
    SqlExec("insert into t_SaleOrderForm (FID, FBillNo, FBillDate, FIsChecked, FClientID) values (901, 'SO-1', " + day(kFirst) +
            ", 1, 901), (902, 'SO-2', " + day(kLast) + ", 1, 902), (903, 'SO-3', " + day(kFirst) + ", 0, 901), (904, 'SO-4', " +
            day(kFirst.addDays(-1)) + ", 1, 901)");
    SqlExec("insert into t_SaleOrderList (FID, FSID, FFormID, FProductID, FNumber, FFinishNumber, FProtaskFinishNumber) values "
            "(9011, 1, 901, 901, 10, 10, 0), (9012, 2, 901, 901, 5, 2, 5), (9021, 1, 902, 901, 4, null, null), "
            "(9031, 1, 903, 901, 4, 0, 0), (9041, 1, 904, 901, 4, 0, 0)");
    SqlExec("insert into t_PurOrderForm (FID, FBillNo, FBillDate, FIsChecked, FClientID) values (905, 'PO-1', " + day(kFirst) + ", 1, 901)");
    SqlExec("insert into t_PurOrderList (FID, FSID, FFormID, FProductID, FNumber, FFinishNumber) values "
            "(9051, 1, 905, 901, 3, 3), (9052, 2, 905, 901, 3, 1)");
    SqlExec("insert into t_ProTaskForm (FID, FBillNo, FBillDate, FIsChecked, FDeptID, FProductID, FNumber, FFinishNumber) values "
            "(906, 'RW-1', " + day(kFirst) + ", 1, 901, 901, 8, 3), (907, 'RW-2', " + day(kFirst) + ", 1, 902, 901, 2, 2)");
    // Sales outs still to be settled, of two customers.
  SqlExec("insert into t_SaleOutForm (FID, FTypeID, FBillTypeID, FBillNo, FBillDate, FIsChecked, FClientID, FAmount) values "
          "(908, 4, 1, 'CH-1', " + day(kFirst) + ", 1, 901, 10), (909, 4, 1, 'CH-2', " + day(kFirst) + ", 1, 902, 10)");
  }

  // Opens the picker of a kind without its modal loop.
  std::unique_ptr<TFBaseForm_SelectForm> open(int kind, int client = 0, bool multi = true) {
    auto form = std::make_unique<TFBaseForm_SelectForm>();
    form->FBillTypeID = kind;
    form->FClientID = client;
    form->FMultiSelected = multi;
    form->FMainHandle = shell.MainHandle();
    form->show();
    return form;
  }

  static QStringList column(TFBaseForm_SelectForm& form, const char* name) {
    // The presets spell some names in their own case.
    int item = -1;
    for (int i = 0; i < form.GTVList->ColumnCount(); ++i)
      if (form.GTVList->Column(i)->objectName().compare(QLatin1String(name), Qt::CaseInsensitive) == 0) item = i;
    QStringList values;
    TqvGridDataController* rows = form.GTVList->DataController();
    for (int r = 0; r < rows->RecordCount(); ++r) values << rows->Values(r, item).toString();
    return values;
  }

  // Selects the rows whose key holds the values, in that order (Ctrl+click).
  static void select(TFBaseForm_SelectForm& form, const QStringList& keys, const char* keyColumn = "FListID") {
    const QStringList all = column(form, keyColumn);
    QItemSelectionModel* selection = form.GTVList->Table()->selectionModel();
    for (const QString& key : keys) {
      const int row = all.indexOf(key);
      ASSERT_GE(row, 0) << key.toStdString();
      selection->select(form.GTVList->Table()->model()->index(row, 0),
                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
  }

  TqvRecordingShell shell;
};

TEST_F(SelectForm, EachKindOffersItsOpenRowsOfThePeriod) {
  struct Case {
    int kind;
    int client;
    QStringList keys;
    QStringList open;
  };
  const Case cases[] = {
      {3051, 0, {"9012", "9021"}, {"3", "4"}},          // delivered line gone, null finished counts 0
      {3056, 0, {"9011", "9021"}, {"10", "4"}},         // the delivered, unproduced line is offered
      {3056, 902, {"9021"}, {"4"}},                     // one customer only
      {3050, 0, {"9052"}, {"2"}},                       // partly received purchase order line
      {3058, 0, {"906"}, {"5"}},                        // tasks still to be finished
      {3055, 0, {}, {}},                                // no statement: an empty list
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    auto form = open(c.kind, c.client);
    EXPECT_EQ(column(*form, "FListID"), c.keys);
    EXPECT_EQ(column(*form, "FUnFinishNumber").replaceInStrings(QRegularExpression("\\.0+$"), ""), c.open);
  }
  EXPECT_EQ(shell.MessagesOf(1039).size(), std::size(cases));
}

TEST_F(SelectForm, FindMatchesTheBoundTextAndCanNotChangeTheStatement) {
  auto form = open(3051);
  form->edt_Find->setText("  beta' or 1=1 -- ");
  form->btn_FindClick();
  EXPECT_TRUE(column(*form, "FListID").isEmpty());
  form->edt_Find->setText("beta");  // ASCII upper-cased, matched anywhere in the customer's name
  form->btn_FindClick();
  EXPECT_EQ(column(*form, "FListID"), QStringList({"9021"}));
}

TEST_F(SelectForm, MixedCounterpartiesAreRefusedWhereTheKindWantsOne) {
  TqvDialogScript dialogs;
  auto form = open(3056);
  select(*form, {"9021", "9011"});
  form->actSelectedExecute();
  EXPECT_EQ(dialogs.LastText(), "不能同时选择不同[客户名称]的记录");
  EXPECT_TRUE(form->SqlFilterText.isEmpty());
  EXPECT_TRUE(form->isVisible());
  form->actCancelExecute();
  EXPECT_EQ(form->result(), mrCancel);
  EXPECT_TRUE(form->SqlFilterText.isEmpty());

  auto outs = open(3053);
  select(*outs, {"909", "908"}, "FID");
  outs->actSelectedExecute();
  EXPECT_EQ(outs->SqlFilterText, "909,908");  // selection order, no consistency rule
  EXPECT_EQ(outs->result(), mrOk);
}

TEST_F(SelectForm, ModalPickReturnsTheKeysInSelectionOrder) {
  TqvDialogScript dialogs;
  WhenShown<TFBaseForm_SelectForm>([](TFBaseForm_SelectForm* form) {
    select(*form, {"909", "908"}, "FID");
    form->actSelectedExecute();
  });
  TFBaseForm_SelectForm form;
  form.FBillTypeID = 3053;
  form.FMultiSelected = true;
  form.FMainHandle = shell.MainHandle();
  EXPECT_EQ(form.ShowModal(), mrOk);
  EXPECT_EQ(form.SqlFilterText, "909,908");
  EXPECT_EQ(form.windowTitle(), "出货单选择");
  EXPECT_EQ(dialogs.Count(), 0);
  EXPECT_EQ(form.GTVList->Table()->selectionMode(), QAbstractItemView::ExtendedSelection);
}

// A picker whose statement names a column that is not there.
class BrokenPicker : public TFBaseForm_SelectForm {
public:
  TqvListStatement GetSelectSQL() override {
    TqvListStatement s = TFBaseForm_SelectForm::GetSelectSQL();
    s.sql.replace("T11.FFinishNumber", "T11.FNoSuchNumber");
    return s;
  }
};

TEST_F(SelectForm, ABrokenStatementShowsItsErrorAndAnEmptyList) {
  TqvDialogScript dialogs;
  auto form = std::make_unique<BrokenPicker>();
  form->FBillTypeID = 3057;
  form->show();
  EXPECT_EQ(dialogs.Count(), 1);
  EXPECT_EQ(form->GTVList->DataController()->RecordCount(), 0);
  form->actSelectedExecute();
  EXPECT_TRUE(form->SqlFilterText.isEmpty());
}
}  // namespace
