// The ledgers through the client shell with the real libPemrica.so and libKolmeta.so: double
// clicks on report rows open the next level as tabs of the shell, voucher lines show their voucher
// read-only, total rows and the cash-flow statement send nothing, and the rows carry their colours.
#include "qvDisplayViewer.h"
#include "qvItemLedgerFixture.h"
#include "qvReport.h"
#include "qvShellMain.h"
#include "qvWindowDriver.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableView>

namespace {

constexpr int kReport = int(TqvWindowKind::Report), kEdit = int(TqvWindowKind::Edit);

// Colours as the report kit stores them: 24-bit values with blue in the high byte.
QColor Bgr(int value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }

class LedgerShell : public TqvItemLedgerSuite {
protected:
  void SetUp() override {
    TqvItemLedgerSuite::SetUp();
    WriteTemplates();
    SqlExec(QStringLiteral("DELETE FROM t_comfieldname"));
    shell = std::make_unique<TFShellMain>(*DM());
    shell->show();
  }
  void TearDown() override {
    shell->CloseAllWindows();
    shell.reset();
    SqlExec(QStringLiteral("UPDATE t_voucheraccount SET FIsBank=0 WHERE FNo='1122'"));
    TqvItemLedgerSuite::TearDown();
  }

  QWidget* Page(int type, int kind) const { return shell->findChild<QWidget*>(QStringLiteral("tab_%1_%2").arg(type).arg(kind)); }
  int Tabs(int type, int kind) const {
    int n = 0;
    for (int i = 0; i < shell->TabCount(); ++i)
      if (shell->TabPage(i)->objectName() == QStringLiteral("tab_%1_%2").arg(type).arg(kind)) ++n;
    return n;
  }
  // The viewer of an open report; the window is the library's, the viewer the report kit's class.
  TqvDisplayViewer* Viewer(int type) const {
    QWidget* page = Page(type, kReport);
    return page ? static_cast<TqvDisplayViewer*>(page->findChild<QWidget*>(QStringLiteral("GRDisplayViewerMain"))) : nullptr;
  }
  static const TqvReportData& Data(TqvDisplayViewer* v) { return v->Report()->Data(); }
  static int FirstRow(TqvDisplayViewer* v, const QString& field, const QString& value) {
    for (int r = 0; r < Data(v).RowCount(); ++r)
      if (Data(v).Value(r, field).toString().trimmed() == value) return r;
    return -1;
  }
  static QColor Colour(TqvDisplayViewer* v, int row) {
    return v->Table()->model()->index(row, 0).data(Qt::BackgroundRole).value<QColor>();
  }

  // Opens a report from the shell's menu and confirms its condition dialog after `fill`.
  void OpenWithDialog(int type, const std::function<void(QWidget*)>& fill = {}) {
    QAction* entry = shell->EntryAction(type, TqvWindowKind::Report);
    ASSERT_TRUE(entry && entry->isEnabled()) << type;
    const bool shown = withModal([&] { entry->trigger(); },
                                 [&](QWidget* dialog) {
                                   if (fill) fill(dialog);
                                   dialog->findChild<QAbstractButton*>(QStringLiteral("btnConfirm"))->click();
                                 });
    ASSERT_TRUE(shown) << type;
    ASSERT_TRUE(Viewer(type)) << type;
  }
  // A double click on the row; answers whether a modal window showed meanwhile (none is answered).
  bool DoubleClick(TqvDisplayViewer* v, int row) {
    QTableView* table = v->Table();
    return withModal([&] { emit table->doubleClicked(table->model()->index(row, 0)); },
                     [](QWidget* w) { w->close(); });
  }

  // Every row of the report whose field has the value shows its voucher read-only; other rows
  // open nothing.
  void ExpectVoucherDrills(int type, const QString& field, const QString& value) {
    SCOPED_TRACE(type);
    TqvDisplayViewer* v = Viewer(type);
    ASSERT_TRUE(v);
    int vouchers = 0;
    for (int r = 0; r < Data(v).RowCount(); ++r) {
      const int tabs = shell->TabCount();
      const bool line = value.isEmpty() || Data(v).Value(r, field).toString().trimmed() == value;
      const int formId = Data(v).Value(r, QStringLiteral("FFormID")).toInt();
      EXPECT_FALSE(DoubleClick(v, r)) << r;
      if (!line || formId <= 0) {
        EXPECT_EQ(shell->TabCount(), tabs) << "row " << r;
        continue;
      }
      ++vouchers;
      QWidget* page = Page(3027, kEdit);
      ASSERT_TRUE(page) << r;
      auto* number = page->findChild<QLineEdit*>(QStringLiteral("edt_FNumber"));
      ASSERT_TRUE(number);
      TqvQuery q(DM()->UniConnection1);
      ASSERT_EQ(OpenQuery(&q, QStringLiteral("SELECT FNumber FROM t_VoucherForm WHERE FID=%1").arg(formId)), 1);
      EXPECT_EQ(number->text(), q.FieldByName(QStringLiteral("FNumber")).AsString()) << r;
      EXPECT_TRUE(number->isReadOnly()) << r;
      EXPECT_EQ(Tabs(3027, kEdit), 1);
    }
    EXPECT_GT(vouchers, 0);
  }

  std::unique_ptr<TFShellMain> shell;
};

// A general-ledger row opens the detail ledger of that row without a dialog; its voucher lines
// show their vouchers, its total rows nothing; its filter dialog shows the drilled conditions.
TEST_F(LedgerShell, GeneralLedgerDrillsIntoTheDetailLedger) {
  OpenWithDialog(4035, [](QWidget* d) {
    if (auto* no = d->findChild<QLineEdit*>(QStringLiteral("Fno_Start"))) no->setText(QStringLiteral("1122"));
  });
  TqvDisplayViewer* general = Viewer(4035);
  const int row = FirstRow(general, QStringLiteral("FAccountID"), QString::number(book::Receivable));
  ASSERT_GE(row, 0);
  EXPECT_FALSE(DoubleClick(general, row));
  TqvDisplayViewer* detail = Viewer(4036);
  ASSERT_TRUE(detail);
  EXPECT_GE(FirstRow(detail, QStringLiteral("Ftype"), QStringLiteral("21")), 0);
  for (int r = 0; r < Data(detail).RowCount(); ++r)
    EXPECT_EQ(Data(detail).Value(r, QStringLiteral("FActName")).toString().left(6), QStringLiteral("[1122]")) << r;
  ExpectVoucherDrills(4036, QStringLiteral("Ftype"), QStringLiteral("21"));

  // "过滤" shows the dialog filled with the drilled conditions; cancelling keeps the rows.
  const int rows = Data(detail).RowCount();
  QString from, to;
  int month = 0;
  EXPECT_TRUE(withModal([&] { Page(4036, kReport)->findChild<QAction*>(QStringLiteral("actFind"))->trigger(); },
                        [&](QWidget* d) {
                          from = d->findChild<QLineEdit*>(QStringLiteral("Fno_Start"))->text();
                          to = d->findChild<QLineEdit*>(QStringLiteral("Fno_End"))->text();
                          month = d->findChild<QSpinBox*>(QStringLiteral("month_start"))->value();
                          d->findChild<QAbstractButton*>(QStringLiteral("btnCancel"))->click();
                        }));
  EXPECT_EQ(from, QStringLiteral("1122"));
  EXPECT_EQ(to, QStringLiteral("1122"));
  EXPECT_EQ(month, 1);
  EXPECT_EQ(Data(Viewer(4036)).RowCount(), rows);
}

// An item-summary row opens the item detail ledger on that row without a dialog, a second drill
// reloads the open one; its voucher lines show their vouchers and its rows carry their colours.
TEST_F(LedgerShell, ItemSummaryDrillsIntoTheItemDetailLedger) {
  // Kept by day (as a bank account) for the ledger's day totals; put back after the test.
  SqlExec(QStringLiteral("UPDATE t_voucheraccount SET FIsBank=1 WHERE FNo='1122'"));
  OpenWithDialog(4040, [](QWidget* d) {
    d->findChild<QSpinBox*>(QStringLiteral("year_start"))->setValue(2012);
    d->findChild<QSpinBox*>(QStringLiteral("month_start"))->setValue(11);
    d->findChild<QSpinBox*>(QStringLiteral("year_end"))->setValue(2013);
    d->findChild<QSpinBox*>(QStringLiteral("month_end"))->setValue(1);
  });
  // Step to C01, the item with movements in every month.
  Page(4040, kReport)->findChild<QAction*>(QStringLiteral("act_after"))->trigger();
  TqvDisplayViewer* summary = Viewer(4040);
  const int january = FirstRow(summary, QStringLiteral("Fperiod"), QStringLiteral("1"));
  const int november = FirstRow(summary, QStringLiteral("Fperiod"), QStringLiteral("11"));
  ASSERT_GE(january, 0);
  ASSERT_GE(november, 0);

  EXPECT_FALSE(DoubleClick(summary, november));
  TqvDisplayViewer* detail = Viewer(4041);
  ASSERT_TRUE(detail);
  const auto dates = [&] {
    QStringList out;
    for (int r = 0; r < Data(detail).RowCount(); ++r)
      if (Data(detail).Value(r, QStringLiteral("Ftype")).toInt() == 21) out << Data(detail).Value(r, QStringLiteral("FDate")).toString();
    return out;
  };
  const QStringList novemberLines = dates();
  ASSERT_FALSE(novemberLines.isEmpty());
  for (const QString& d : novemberLines) EXPECT_TRUE(d.contains(QLatin1String("2012"))) << d.toStdString();

  EXPECT_FALSE(DoubleClick(summary, january));
  EXPECT_EQ(Tabs(4041, kReport), 1);
  ASSERT_EQ(Viewer(4041), detail);
  const QStringList januaryLines = dates();
  ASSERT_FALSE(januaryLines.isEmpty());
  for (const QString& d : januaryLines) EXPECT_TRUE(d.contains(QLatin1String("2013"))) << d.toStdString();

  // Day and period totals in one colour, year totals and openings in another, the rest white.
  struct Case {
    const char* ftype;
    int colour;
  } cases[] = {{"32", 14284031}, {"42", 14284031}, {"43", 15527392}, {"11", 15527392}, {"21", 0xFFFFFF}};
  for (const Case& c : cases) {
    const int r = FirstRow(detail, QStringLiteral("Ftype"), QString::fromLatin1(c.ftype));
    ASSERT_GE(r, 0) << c.ftype;
    EXPECT_EQ(Colour(detail, r), Bgr(c.colour)) << c.ftype;
  }
  ExpectVoucherDrills(4041, QStringLiteral("Ftype"), QStringLiteral("21"));
}

// The multi-column ledger's voucher lines and every row of the cash-flow detail list show their
// vouchers; the cash-flow statement sends nothing and emphasises its marked rows.
TEST_F(LedgerShell, MultiColumnAndCashFlowReports) {
  OpenWithDialog(4042);
  ExpectVoucherDrills(4042, QStringLiteral("Ftype"), QStringLiteral("21"));

  OpenWithDialog(4044);
  ExpectVoucherDrills(4044, QString(), QString());

  OpenWithDialog(4043);
  TqvDisplayViewer* statement = Viewer(4043);
  int marked = 0;
  for (int r = 0; r < Data(statement).RowCount(); ++r) {
    const int tabs = shell->TabCount();
    EXPECT_FALSE(DoubleClick(statement, r));
    EXPECT_EQ(shell->TabCount(), tabs);
    const bool emphasised = Data(statement).Value(r, QStringLiteral("FIsColor")).toInt() == 1;
    marked += emphasised;
    EXPECT_EQ(Colour(statement, r), Bgr(emphasised ? 14284031 : 0xFFFFFF)) << r;
  }
  EXPECT_GT(marked, 0);
}

}  // namespace
