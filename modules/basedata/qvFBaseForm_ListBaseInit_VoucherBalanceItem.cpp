/*
 * Edits the opening balances of one account split by accounting item. ShowItemOpenings fills in
 * the account, direction and start date before the modal show, because the first show event reads
 * them to hide the name columns the account does not carry and to load the rows. One index from 0
 * to 3 ties together the catalogue kinds, the name columns and the pick queries. SaveRecord checks
 * the grid by name, then writes inside one transaction, checks again by record id, rolls the sums
 * up into the account rows and reloads. The enabled state of the save button is the modified flag
 * throughout.
 */
#include "qvFBaseForm_ListBaseInit_VoucherBalanceItem.h"

#include "controls/qvComboHelpers.h"
#include "controls/qvGridColumn.h"
#include "controls/qvGridColumnFit.h"
#include "controls/qvGridDataController.h"
#include "controls/qvGridView.h"
#include "loading/qvCallComm.h"
#include "qvAccountOpenings.h"
#include "qvCodeRecords.h"
#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "qvItemKinds.h"
#include "qvMessageDlg.h"
#include "qvVoucher.h"

#include <QAction>
#include <QComboBox>
#include <QHash>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The grid shows and checks the item kinds in the catalogue's order, each in a column of its names.
const TqvItemKind& kindAt(int column) { return ItemKinds().at(column); }
// The result has to equal a field name in the select of LoadRows, which stores values under the
// query's own names. A key of "Customer" gives "FCustomerName".
QString nameColumnOf(int column) { return QStringLiteral("F") + kindAt(column).key + QStringLiteral("Name"); }
// Client names (customers, suppliers) get the wider columns.
int nameWidthOf(int column) { return kindAt(column).clientType ? 150 : 100; }
// Entry a belongs under band a + 1, since band 0 holds the item names: year's debit, year's
// credit, opening balance.
const char* const kAmounts[] = {"FDebitAmountFor", "FCreditAmountFor", "FEndAmountFor"};

// The first row that repeats an earlier row's combination, as (earlier, later); (-1, -1) for none.
QPair<int, int> RepeatedCombination(const QStringList& combinations) {
  // Remembers the first row of each combination, so one pass is enough. For A, B, A, B the loop
  // stops at row 2 and returns (0, 2); the second pair is reported once the first is resolved.
  QHash<QString, int> firstRow;
  for (int r = 0; r < combinations.size(); ++r) {
    const auto found = firstRow.constFind(combinations[r]);
    if (found != firstRow.constEnd()) return {found.value(), r};
    firstRow.insert(combinations[r], r);
  }
  return {-1, -1};
}

// Without a data module the queries are built on a null connection instead of reading through a
// null pointer.
TqvConnection* connection() { return qvDMBase ? qvDMBase->UniConnection1 : nullptr; }

}  // namespace

TFBaseForm_ListBaseInit_VoucherBalanceItem::TFBaseForm_ListBaseInit_VoucherBalanceItem(QWidget* owner)
    : TFBaseForm(owner) {
  build();
}

TFBaseForm_ListBaseInit_VoucherBalanceItem::~TFBaseForm_ListBaseInit_VoucherBalanceItem() {
  // The pick queries receive a connection in build but no parent, so the window deletes them
  // itself.
  for (TqvQuery* q : qryPick) delete q;
}

void TFBaseForm_ListBaseInit_VoucherBalanceItem::build() {
  setObjectName(QStringLiteral("FBaseForm_ListBaseInit_VoucherBalanceItem"));
  setWindowTitle(QStringLiteral("核算项目初始余额录入"));
  auto* bar = new QWidget(this);
  auto* barLayout = new QHBoxLayout(bar);
  // The slot parameter is generic because both member functions and a lambda are passed. The
  // button is returned, not the action, since the save button has to be kept as the modified flag.
  auto button = [&](const char* name, const QString& text, auto slot) {
    auto* a = new QAction(text, this);
    a->setObjectName(QLatin1String(name));
    connect(a, &QAction::triggered, this, slot);
    auto* b = new QToolButton(bar);
    b->setDefaultAction(a);
    barLayout->addWidget(b);
    return b;
  };
  button("actInsert", QStringLiteral("新增"), &TFBaseForm_ListBaseInit_VoucherBalanceItem::actInsertExecute);
  button("actDelete", QStringLiteral("删除"), &TFBaseForm_ListBaseInit_VoucherBalanceItem::actDeleteExecute);
  // Success is announced here and not in SaveRecord, so that saving from the close question stays
  // silent.
  advBtn_Save = button("actsave", QStringLiteral("保存"), [this] {
    if (SaveRecord()) MessageDlg(QStringLiteral("核算项目期初余额已保存"), mtInformation, mbOK);
  });
  advBtn_Save->setObjectName(QStringLiteral("advBtn_Save"));
  button("actclose", QStringLiteral("退出"), &TFBaseForm_ListBaseInit_VoucherBalanceItem::actcloseExecute);
  barLayout->addStretch();

  cxGTV = new TqvGridView(this);
  cxGTV->setObjectName(QStringLiteral("cxGTV"));
  for (const char* band : {" 核算项目", "本年累计借方", "本年累计贷方", "期初余额"}) cxGTV->AddBand(QString::fromUtf8(band));
  // The column name doubles as the key by which LoadRows, CheckRecord and SaveRecord reach the
  // value.
  for (int k = 0; k < 4; ++k) {
    TqvGridColumn* c = cxGTV->CreateColumn(nameColumnOf(k));
    c->SetCaption(kindAt(k).caption);
    c->SetWidth(nameWidthOf(k));
    c->SetBandIndex(0);
    c->SetEditorKind(TqvEditorKind::Combo);
  }
  for (int a = 0; a < 3; ++a) {
    TqvGridColumn* c = cxGTV->CreateColumn(QLatin1String(kAmounts[a]));
    c->SetCaption(QStringLiteral("原币"));
    c->SetBandIndex(a + 1);
    c->SetValueType(TqvValueType::Currency);
    c->SetDisplayFormat(QStringLiteral(",0.00;-,0.00"));
  }
  // The stored row's key; 0 marks a row not stored yet.
  cxGTV->CreateColumn(QStringLiteral("FID"))->SetVisible(false);
  cxGTV->SetEditing(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(bar);
  layout->addWidget(cxGTV, 1);

  // The records of each kind are read once, when the window is built; the combo lists are filled
  // and filtered from these queries. The type condition keeps customers and suppliers apart, whose
  // names both come from t_comclient.
  for (int k = 0; k < 4; ++k) {
    qryPick[k] = new TqvQuery(connection());
    OpenQuery(qryPick[k], QStringLiteral("select FID, FNo, FName, FCode from %1 where 1=1%2 order by FNo")
                              .arg(kindAt(k).table, kindAt(k).TypeCondition()));
  }

  connect(cxGTV, &TqvGridView::EditValueChanged, this, [this] { setModified(true); });
  connect(cxGTV, &TqvGridView::InitEdit, this, [this](TqvGridColumn* column, QWidget* editor) {
    auto* box = qobject_cast<QComboBox*>(editor);
    // An editor that is not a combo box has no list to fill.
    if (!box) return;
    for (int k = 0; k < 4; ++k) {
      if (column != nameColumn(k)) continue;
      FillComboBox(box, QStringLiteral("FName"), qryPick[k]);
      // The box is also the context object of the connection, so the handler disappears together
      // with the editor.
      connect(box, &QComboBox::editTextChanged, box, [this, box, k](const QString& text) {
        // Filtering may change the list or text of the box; with its signals blocked that cannot
        // call this handler again.
        const QSignalBlocker block(box);
        FilterComboBox(qryPick[k], box, QStringLiteral("FName"), text.trimmed(), QStringLiteral("FName"),
                       QStringLiteral("FCode"), QStringLiteral("FNo"));
      });
    }
  });
  // A double click on a name cell opens the common picker and copies the chosen name from the data
  // module into that cell. If the picker returns false, the row and the modified flag stay as they
  // were.
  connect(cxGTV, &TqvGridView::CellDblClick, this, [this](int record, TqvGridColumn* column) {
    for (int k = 0; k < 4; ++k) {
      if (column != nameColumn(k)) continue;
      if (!PickFromCommonModule(kindAt(k).listType, 22, QString(), QStringLiteral("Sorvanta.dll")) || !qvDMBase) return;
      cxGTV->DataController()->SetValue(record, column->Name(), qvDMBase->FSelectName);
      setModified(true);
    }
  });
}

TqvGridColumn* TFBaseForm_ListBaseInit_VoucherBalanceItem::nameColumn(int kind) const {
  return cxGTV->ColumnByName(nameColumnOf(kind));
}

// Column visibility, set in the first show event, doubles as the record of which kinds the account
// carries. Checks skip a hidden kind and a save stores 0 for it.
bool TFBaseForm_ListBaseInit_VoucherBalanceItem::kindVisible(int kind) const { return nameColumn(kind)->Visible(); }

// Disabling the save button for some other reason would make actcloseExecute skip its question and
// drop the edits.
bool TFBaseForm_ListBaseInit_VoucherBalanceItem::Modified() const { return advBtn_Save->isEnabled(); }

void TFBaseForm_ListBaseInit_VoucherBalanceItem::setModified(bool on) { advBtn_Save->setEnabled(on); }

void TFBaseForm_ListBaseInit_VoucherBalanceItem::showEvent(QShowEvent* event) {
  TFBaseForm::showEvent(event);
  // A show event can come more than once in a window's life, and loading again would discard
  // unsaved edits.
  if (m_shown) return;
  m_shown = true;
  TqvQuery account(connection());
  OpenQuery(&account, QStringLiteral("select FIsCustomer, FIsSupplier, FIsDept, Fisemployee from t_VoucherAccount where FID = :id"),
            {{QStringLiteral("id"), GFAccountID}});
  // A name column appears only when the account's flag for that kind is 1. If the account cannot
  // be read, all four are hidden.
  for (int k = 0; k < 4; ++k)
    nameColumn(k)->SetVisible(account.Active() && !account.IsEmpty() &&
                              account.FieldByName(kindAt(k).accountFlag).AsInteger() == 1);
  // Loading comes after the visibility is settled, because LoadRows widens just the visible
  // columns.
  LoadRows();
  GFResultType = false;
}

// Reads the rows stored for the account in the year and month of the start date. Field names and
// grid column names agree, so the values are copied without a mapping.
void TFBaseForm_ListBaseInit_VoucherBalanceItem::LoadRows() {
  TqvQuery q(connection());
  // The left joins keep rows whose item id is 0 because the account does not carry that kind;
  // inner joins would drop them.
  OpenQuery(&q,
            QStringLiteral("select i.FID, c.FName as FCustomerName, s.FName as FSupplierName, d.FName as FDeptName,"
                           " e.FName as FEmployeeName, i.FDebitAmountFor, i.FCreditAmountFor, i.FEndAmountFor"
                           " from t_VoucherBalanceItem i left join t_comclient c on c.FID = i.FCustomerID"
                           " left join t_comclient s on s.FID = i.FSupplierID left join t_comdepartment d on d.FID = i.FDeptID"
                           " left join t_comemployee e on e.FID = i.FEmployeeID"
                           " where i.FAccountID = :a and i.FYear = :y and i.FPeriod = :m order by i.FID"),
            {{QStringLiteral("a"), GFAccountID}, {QStringLiteral("y"), GFVoucherStartDate.year()},
             {QStringLiteral("m"), GFVoucherStartDate.month()}});
  TqvGridDataController* data = cxGTV->DataController();
  const int n = q.Active() ? q.RecordCount() : 0;
  // The count passes through 0 so that no value of an earlier load is left in the new records.
  data->SetRecordCount(0);
  // With nothing stored, one blank row stays ready for typing, and it gets FID 0 below.
  data->SetRecordCount(qMax(n, 1));
  for (int r = 0; r < n; ++r)
    for (int f = 0; f < q.FieldCount(); ++f) data->SetValue(r, q.FieldNames().at(f), q.FieldValue(r, f));
  if (n == 0) data->SetValue(0, QStringLiteral("FID"), 0);
  // Customer, supplier, department and employee names are wider than the default columns.
  for (TqvGridColumn* c : cxGTV->VisibleColumns()) WidenColumnToContent(cxGTV, c);
  cxGTV->SetFocusedRecordIndex(0);
  // Filling the grid is not an edit, so the flag is cleared last, after anything above that may
  // have raised it.
  setModified(false);
}

void TFBaseForm_ListBaseInit_VoucherBalanceItem::actInsertExecute() {
  const int r = cxGTV->DataController()->AppendRecord();
  // FID 0 sends this row to the insert branch of SaveRecord.
  cxGTV->DataController()->SetValue(r, QStringLiteral("FID"), 0);
  cxGTV->SetFocusedRecordIndex(r);
  setModified(true);
}

// Takes the row out of the grid alone. A stored row leaves the table at the next save, which
// deletes the ids no longer shown.
void TFBaseForm_ListBaseInit_VoucherBalanceItem::actDeleteExecute() {
  TqvGridDataController* data = cxGTV->DataController();
  const int r = cxGTV->FocusedRecordIndex();
  if (r < 0 || r >= data->RecordCount()) return;
  data->DeleteRecord(r);
  setModified(true);
}

// Blank names are looked for in the whole grid first, so the second pass compares filled names.
// Each fault is reported once and the cell to correct gets the focus.
bool TFBaseForm_ListBaseInit_VoucherBalanceItem::CheckRecord() {
  const TqvGridDataController* data = cxGTV->DataController();
  for (int r = 0; r < data->RecordCount(); ++r)
    for (int k = 0; k < 4; ++k) {
      if (!kindVisible(k) || !data->Value(r, nameColumnOf(k)).toString().trimmed().isEmpty()) continue;
      MessageDlg(kindAt(k).caption + QStringLiteral("不能为空!"), mtInformation, mbOK);
      cxGTV->SetFocusedCell(r, nameColumn(k));
      return false;
    }
  // Names compare as the database finds them: without regard to case.
  QStringList combinations;
  for (int r = 0; r < data->RecordCount(); ++r) {
    QStringList names;
    for (int k = 0; k < 4; ++k)
      if (kindVisible(k)) names << data->Value(r, nameColumnOf(k)).toString().trimmed().toCaseFolded();
    // The null character keeps the borders between names: "ab", "c" and "a", "bc" give different
    // keys, where plain joining would give "abc" for both.
    combinations << names.join(QChar(0));
  }
  const QPair<int, int> repeated = RepeatedCombination(combinations);
  if (repeated.first < 0) return true;
  showRepeated(repeated);
  return false;
}

void TFBaseForm_ListBaseInit_VoucherBalanceItem::showRepeated(const QPair<int, int>& rows) {
  // Rows count from 0 in the code and from 1 in the message, so (0, 2) is reported as rows 1 and
  // 3.
  MessageDlg(QStringLiteral("第%1行与第%2行的核算项目重复").arg(rows.first + 1).arg(rows.second + 1), mtInformation, mbOK);
  for (int k = 0; k < 4; ++k)
    if (kindVisible(k)) return cxGTV->SetFocusedCell(rows.second, nameColumn(k));
}

// For a client kind the lookup carries the type as well: a clientType of 2 gives the extra column
// ",Ftype" with the value ",2", and the type condition restricts the search. A customer name
// therefore does not settle on a supplier of the same name.
int TFBaseForm_ListBaseInit_VoucherBalanceItem::itemID(int kind, const QString& name) {
  const TqvItemKind& k = kindAt(kind);
  TqvCodeLookup lookup{.table = k.table, .keyColumn = QStringLiteral("FName"), .value = name};
  if (k.clientType) {
    lookup.extraColumns = QStringLiteral(",Ftype");
    lookup.extraValues = QStringLiteral(",%1").arg(k.clientType);
    lookup.extraCondition = k.TypeCondition();
  }
  return GetOrAddCodeID(lookup);
}

// The commit is the last step of the try block, and every refusal or failure leaves before it. The
// order matters: rows are deleted and written first, then summed, and the sums are carried last.
bool TFBaseForm_ListBaseInit_VoucherBalanceItem::SaveRecord() {
  // Posts a value still being typed, so that the checks and the save see it.
  cxGTV->PostEditor();
  if (!CheckRecord()) return false;
  const TqvGridDataController* data = cxGTV->DataController();
  // Selects this account's rows of the opening month; the same three parameters also begin the
  // values of each row written below.
  const TqvParams when = {{QStringLiteral("a"), GFAccountID}, {QStringLiteral("y"), GFVoucherStartDate.year()},
                          {QStringLiteral("m"), GFVoucherStartDate.month()}};
  try {
    TqvTransaction guard(*qvDMBase->UniConnection1);
    // Asked before the first statement that writes, so a refusal has nothing to undo.
    if (!OpeningsMayChange(guard)) return false;
    TqvQuery q(connection());
    // Stored rows no longer in the grid go.
    QList<int> kept;
    // Rows with id 0 are new and have nothing stored to keep.
    for (int r = 0; r < data->RecordCount(); ++r)
      if (const int id = data->Value(r, QStringLiteral("FID")).toInt(); id > 0) kept << id;
    // With ids 5 and 7 still in the grid, the stored rows of this account and month are deleted
    // except those two.
    if (!ExecQuery(&q,
                   QStringLiteral("delete from t_VoucherBalanceItem where FAccountID = :a and FYear = :y and FPeriod = :m and not (%1)")
                       .arg(qvIdsIn(QStringLiteral("FID"), kept)),
                   when))
      throw EDatabaseError(QStringLiteral("item rows: delete"));
    // Two names that reach one record make one combination too.
    QStringList combinations;
    for (int r = 0; r < data->RecordCount(); ++r) {
      const int id = data->Value(r, QStringLiteral("FID")).toInt();
      const TqvDecimal debit = TqvDecimal::fromVariant(data->Value(r, QStringLiteral("FDebitAmountFor")));
      const TqvDecimal credit = TqvDecimal::fromVariant(data->Value(r, QStringLiteral("FCreditAmountFor")));
      const TqvDecimal end = TqvDecimal::fromVariant(data->Value(r, QStringLiteral("FEndAmountFor")));
      TqvParams values = when;
      QStringList ids;
      for (int k = 0; k < 4; ++k) {
        int itemId = 0;
        if (kindVisible(k)) {
          // Runs inside the transaction, so a record created for a new name is undone with the
          // rest when the save fails.
          itemId = itemID(k, data->Value(r, nameColumnOf(k)).toString().trimmed());
          if (itemId == 0) throw EDatabaseError(QStringLiteral("item record"));
        }
        // lineColumn serves as the parameter name, so the catalogue has to supply the names
        // :FCustomerID, :FSupplierID, :FDeptID and :FEmployeeID used in the statements below.
        values.append({kindAt(k).lineColumn, itemId});
        ids << QString::number(itemId);
      }
      // Added before the zero test, so the index here stays equal to the grid row that
      // showRepeated focuses, and rows without amounts take part in the check too.
      combinations << ids.join(QLatin1Char(','));
      // A row with three zero amounts is not kept: a stored one is deleted, a new one is skipped.
      // After the reload it is gone from the grid.
      if (debit.isZero() && credit.isZero() && end.isZero()) {
        if (id > 0 && !ExecQuery(&q, QStringLiteral("delete from t_VoucherBalanceItem where FID = :id"), {{QStringLiteral("id"), id}}))
          throw EDatabaseError(QStringLiteral("item rows: zero"));
        continue;
      }
      // The begin amount is not typed in this window but derived from the three typed amounts and
      // the account's direction, passed as 1 for 借 and -1 for any other text.
      const TqvDecimal begin = OpeningBeginAmount(GFDC == QStringLiteral("借") ? 1 : -1, debit, credit, end);
      values.append({QStringLiteral("b"), begin.toString()});
      values.append({QStringLiteral("d"), debit.toString()});
      values.append({QStringLiteral("c"), credit.toString()});
      values.append({QStringLiteral("e"), end.toString()});
      values.append({QStringLiteral("id"), id});
      // Each amount is bound to two columns, so FDebitAmount and FDebitAmountFor hold the same
      // number, in line with the fixed FCurrencyID of 1.
      const QString sql =
          id > 0 ? QStringLiteral("update t_VoucherBalanceItem set FYear = :y, FPeriod = :m, FAccountID = :a, FCurrencyID = 1,"
                                  " FCustomerID = :FCustomerID, FSupplierID = :FSupplierID, FDeptID = :FDeptID,"
                                  " FEmployeeID = :FEmployeeID, FBeginAmount = :b, FDebitAmount = :d, FCreditAmount = :c,"
                                  " FEndAmount = :e, FBeginAmountFor = :b, FDebitAmountFor = :d, FCreditAmountFor = :c,"
                                  " FEndAmountFor = :e where FID = :id")
                 : QStringLiteral("insert into t_VoucherBalanceItem (FYear, FPeriod, FAccountID, FCurrencyID, FCustomerID,"
                                  " FSupplierID, FDeptID, FEmployeeID, FBeginAmount, FDebitAmount, FCreditAmount, FEndAmount,"
                                  " FBeginAmountFor, FDebitAmountFor, FCreditAmountFor, FEndAmountFor) values (:y, :m, :a, 1,"
                                  " :FCustomerID, :FSupplierID, :FDeptID, :FEmployeeID, :b, :d, :c, :e, :b, :d, :c, :e)");
      if (!ExecQuery(&q, sql, values)) throw EDatabaseError(QStringLiteral("item rows: write"));
      // A stored row this window loaded must still be there (another workstation's save, or the
      // merge of an old set's repeated rows, may have removed it).
      if (id > 0 && q.RowsAffected() != 1) {
        // Rolled back before the message, so that no locks are held while the dialog waits for an
        // answer.
        guard.rollback();
        MessageDlg(TqvQuery::RowChangedMessage(), mtWarning, mbOK);
        return false;
      }
    }
    // CheckRecord compared text; this compares the records found. If rows 0 and 3 both give the
    // key "12,0,4,0", the pair is (0, 3), the user reads rows 1 and 4, and everything written so
    // far is undone.
    if (const QPair<int, int> repeated = RepeatedCombination(combinations); repeated.first >= 0) {
      guard.rollback();
      showRepeated(repeated);
      return false;
    }
    // The account's row becomes the sum of its item rows, the ancestors the sums of their children.
    QVector<TqvOpeningRow> rows;
    TqvQuery grid(connection());
    // A sum without grouping returns one row even when no item rows are left, and ifnull turns its
    // null into 0. A count other than 1 therefore means the query failed.
    if (OpenQuery(&q,
                  QStringLiteral("select ifnull(sum(FDebitAmountFor), 0), ifnull(sum(FCreditAmountFor), 0),"
                                 " ifnull(sum(FEndAmountFor), 0) from t_VoucherBalanceItem"
                                 " where FAccountID = :a and FYear = :y and FPeriod = :m"),
                  when) != 1 ||
        !ReadAccountOpenings(GFVoucherStartDate, grid, rows))
      throw EDatabaseError(QStringLiteral("account sums"));
    // The openings of the other accounts are needed as well, because the parents are summed from
    // them; only this account's figures are replaced.
    for (TqvOpeningRow& row : rows)
      if (row.AccountID == GFAccountID) {
        row.Debit = TqvDecimal::fromVariant(q.FieldValue(0, 0));
        row.Credit = TqvDecimal::fromVariant(q.FieldValue(0, 1));
        row.End = TqvDecimal::fromVariant(q.FieldValue(0, 2));
      }
    // Has to stand between the replacement above and the write below: the parents are computed
    // from the rows in memory, then stored with them.
    RecomputeOpeningParents(rows);
    WriteAccountOpenings(GFVoucherStartDate, rows);
    // A failed carry throws, so the openings are not committed without it.
    if (!CarryItemBalance(GFAccountID, GFVoucherStartDate)) throw EDatabaseError(QStringLiteral("item carry"));
    guard.commit();
  } catch (const EDatabaseError&) {
    // The grid still holds the edits and the modified flag is untouched, since the reload runs
    // only after a commit; the user can try again.
    MessageDlg(kOpeningsSaveFailedText, mtInformation, mbOK);
    return false;
  }
  // A later failed save does not reset this, so one success is enough for the caller to get true.
  GFResultType = true;
  // Gives the inserted rows their new FID. With 0 left in the grid, the next save would delete
  // those rows and insert them again.
  LoadRows();
  return true;
}

// The window stays open in one case: the user answers yes and the save fails. The caller learns of
// a save through GFResultType, not from the dialog's result, so reject also serves after a
// successful save.
void TFBaseForm_ListBaseInit_VoucherBalanceItem::actcloseExecute() {
  if (Modified() && MessageDlg(QStringLiteral("数据已修改，是否保存?"), mtConfirmation, mbYesNo) == mrYes && !SaveRecord())
    return;
  reject();
}

// The fields are set before ShowModal because the first show event reads them, and the result is
// read while the window still exists.
bool ShowItemOpenings(const QString& captionSuffix, int accountID, const QString& dc, const QDate& period) {
  TFBaseForm_ListBaseInit_VoucherBalanceItem window(nullptr);
  window.GFAccountID = accountID;
  window.GFDC = dc;
  window.GFVoucherStartDate = period;
  window.setWindowTitle(window.windowTitle() + captionSuffix);
  window.ShowModal();
  return window.GFResultType;
}
