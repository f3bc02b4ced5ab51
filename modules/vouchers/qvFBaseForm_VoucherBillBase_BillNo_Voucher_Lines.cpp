// The lines of the voucher entry: the grid's columns, reading and writing a line's cells and its
// totals, the account of a line (typed code or pick) with its accounting items in the item panel
// under the account cell, the amount sides, red lines and "=", the keys of the grid and the item
// editors, leaving a cell or a row, and the balance labels of the focused account.
#include "controls/qvGridDataController.h"
#include "controls/qvGridHelpers.h"
#include "values/qvVariantHelpers.h"
#include "loading/qvCallComm.h"
#include "qvBillType.h"
#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "qvFBaseForm_VoucherBillBase_BillNo_Voucher.h"
#include "qvFBaseForm_VoucherBillBase_BillNo_Voucher_Private.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QTableView>

using namespace qvVoucherEntry;

// Creates the grid's columns from one table and derives their types from the names: "R_FIs..." and
// R_FNegative become check boxes, names ending in "ID" and R_FDC become integers. A column added
// here gets its type by the same rule, so its name matters. The hidden columns carry the ids,
// codes and flags that the visible account text is composed from.
void TFBaseForm_VoucherBillBase_BillNo_Voucher::buildColumns() {
  struct Def {
    const char* name;
    const char* caption;
    bool visible;
  };
  const Def defs[] = {
      {"R_FNoteName", "摘要", true},        {"R_FAccountName", "科目", true},     {"R_FDebitAmount", "借方", true},
      {"R_FCreditAmount", "贷方", true},    {"R_FNoteID", "摘要ID", false},       {"R_FNoteNo", "摘要编码", false},
      {"R_FAccountID", "科目ID", false},    {"R_FAccountNo", "科目编码", false},  {"R_FDC", "借贷", false},
      {"R_FCustomerID", "客户ID", false},   {"R_FCustomerNo", "客户编码", false}, {"R_FCustomerName", "客户名称", false},
      {"R_FSupplierID", "供应商", false},   {"R_FSupplierNo", "供应商编码", false},
      {"R_FSupplierName", "供应商名称", false}, {"R_FDeptID", "部门", false},     {"R_FDeptNo", "部门编码", false},
      {"R_FDeptName", "部门名称", false},   {"R_FEmployeeID", "职员", false},     {"R_FEmployeeNo", "职工编码", false},
      {"R_FEmployeeName", "职员名称", false}, {"R_FIsCustomer", "是否有客户", false},
      {"R_FIsSupplier", "是否有供应商", false}, {"R_FIsDept", "是否有部门", false}, {"R_FIsEmployee", "是否有职员", false},
      {"R_FNegative", "是否负数", false},
  };
  for (const Def& d : defs) {
    TqvGridColumn* c = GTVList->CreateColumn(QLatin1String(d.name));
    c->SetCaption(QString::fromUtf8(d.caption));
    c->SetVisible(d.visible);
    const QString name = c->Name();
    if (name.startsWith(QLatin1String("R_FIs")) || name == QLatin1String("R_FNegative")) {
      c->SetValueType(TqvValueType::Boolean);
      c->SetEditorKind(TqvEditorKind::CheckBox);
      c->SetCheckValues(true, false);
    } else if (name.endsWith(QLatin1String("ID")) || name == QLatin1String("R_FDC")) {
      c->SetValueType(TqvValueType::Integer);
    }
  }
  Col(QStringLiteral("R_FNoteName"))->SetEditorKind(TqvEditorKind::Combo);
  Col(QStringLiteral("R_FNoteName"))->SetWidth(200);
  Col(QLatin1String(kAccount))->SetEditorKind(TqvEditorKind::Button);
  Col(QLatin1String(kAccount))->SetWidth(300);
  for (const char* name : {kDebit, kCredit}) {
    TqvGridColumn* c = Col(QLatin1String(name));
    c->SetValueType(TqvValueType::Currency);
    c->SetEditorKind(TqvEditorKind::Currency);
    c->SetDisplayFormat(QStringLiteral(",0.00"));
    c->SetDecimalPlaces(2);
    // The value is passed by reference, so the normalized amount replaces what was typed before it
    // is taken.
    c->OnValidate = [](int, QVariant& value, QString&, bool&) { value = NormalizeTypedAmount(value); };
  }
}

namespace {
// The order counts: fitLineColumns gives the last visible column of this list the width that
// remains.
const char* const kLineColumns[] = {"R_FNoteName", kAccount, kDebit, kCredit};
}  // namespace

// The default of -1 makes a column that was never fitted count as the user's own. If the fit set
// 400 and the user drags to 350, the two differ and 350 becomes the new minimum; a column still at
// its fitted 400 keeps its older, smaller minimum.
void TFBaseForm_VoucherBillBase_BillNo_Voucher::keepLineColumnWidths() {
  // A width the fit did not set was designed or dragged by the user: the column's own from now
  // on. (A saved layout holds fitted widths: it places the columns, the fit sizes them.)
  for (const char* name : kLineColumns) {
    const TqvGridColumn* c = Col(QLatin1String(name));
    if (c && c->Width() != m_fittedWidths.value(c->Name(), -1)) m_lineWidths[c->Name()] = c->Width();
  }
}

// Shares the viewport's width among the visible line columns in proportion to their own widths,
// after taking off the other visible columns. With own widths 200, 300, 100 and 100 (700 in all)
// and room for 1000, the first three get 285, 428 and 142, and the last takes the remaining 145,
// so rounding leaves no gap.
void TFBaseForm_VoucherBillBase_BillNo_Voucher::fitLineColumns() {
  QList<TqvGridColumn*> lines;
  int own = 0;
  for (const char* name : kLineColumns)
    if (TqvGridColumn* c = Col(QLatin1String(name)); c && c->Visible()) {
      lines << c;
      own += m_lineWidths.value(c->Name(), c->Width());
    }
  if (lines.isEmpty() || own <= 0) return;
  int others = 0;
  for (TqvGridColumn* c : GTVList->VisibleColumns())
    if (!lines.contains(c)) others += c->Width();
  const int room = GTVList->Table()->viewport()->width() - others;
  // When the room is smaller than the sum of the own widths, each column falls back to its own
  // width and the total stays at that sum instead of shrinking to fit.
  int left = qMax(room, own);
  for (int i = 0; i < lines.size(); ++i) {
    const int base = m_lineWidths.value(lines[i]->Name(), lines[i]->Width());
    // The product is formed in 64 bits so that it cannot overflow an int before the division.
    const int width = i + 1 < lines.size() ? (room > own ? int(qint64(base) * room / own) : base) : qMax(base, left);
    left -= width;
    // Noted before SetWidth, so that a ColumnSizeChanged raised by it finds the width already
    // known as fitted. The other way round, keepLineColumnWidths would take the fitted width for
    // one the user dragged.
    m_fittedWidths[lines[i]->Name()] = width;
    if (lines[i]->Width() != width) lines[i]->SetWidth(width);
  }
}

// Builds one panel that serves all rows: its handlers ask for the focused row when they run and do
// not remember one. The loop index is the ItemKind value, so the editor array here, the one in
// itemEditor and the enum must keep the same order. The label names matter as well, since
// placeItemPanel finds the labels by them.
void TFBaseForm_VoucherBillBase_BillNo_Voucher::buildItemPanel() {
  pnl_DetailItem = new QFrame(this);
  pnl_DetailItem->setObjectName(QStringLiteral("pnl_DetailItem"));
  pnl_DetailItem->setFrameShape(QFrame::Box);
  auto* grid = new QGridLayout(pnl_DetailItem);
  TqvButtonEdit** editors[] = {&edt_FSupplierName, &edt_FCustomerName, &edt_FDeptName, &edt_FEmployeeName};
  for (int kind = 0; kind < 4; ++kind) {
    auto* label = new QLabel(panelKind(kind).caption + QStringLiteral("："), pnl_DetailItem);
    label->setObjectName(QStringLiteral("lbl_F%1Name").arg(panelKind(kind).key));
    auto* e = new TqvButtonEdit(pnl_DetailItem);
    e->setObjectName(QStringLiteral("edt_F%1Name").arg(panelKind(kind).key));
    e->SetButtons({TqvEditButton{TqvButtonKind::Ellipsis, QString(), true}});
    grid->addWidget(label, kind, 0);
    grid->addWidget(e, kind, 1);
    *editors[kind] = e;
    connect(e, &TqvButtonEdit::ButtonClick, this, [this, kind](int) {
      const int row = GTVList->FocusedRecordIndex();
      if (FBillStatusID != 3 && row >= 0) PickItemToRow(row, kind);
    });
    connect(e, &TqvButtonEdit::DblClick, this, [this, kind] {
      const int row = GTVList->FocusedRecordIndex();
      if (FBillStatusID != 3 && row >= 0) PickItemToRow(row, kind);
    });
    // On entry the editor changes from the item's name to its code, which is what the user edits;
    // validateItemCode looks the code up on exit and puts the name back.
    connect(e, &TqvButtonEdit::Entered, this, [this, kind, e] {
      const int row = GTVList->FocusedRecordIndex();
      if (row >= 0) e->setText(cell(row, itemColumn(kind, "No")).toString());
    });
    connect(e, &TqvButtonEdit::Exited, this, [this, kind] { validateItemCode(kind); });
    e->installEventFilter(this);
  }
  pnl_DetailItem->hide();
}

// The kind indexes the array without a range check, so callers must pass 0 to 3.
TqvButtonEdit* TFBaseForm_VoucherBillBase_BillNo_Voucher::itemEditor(int kind) const {
  TqvButtonEdit* const editors[] = {edt_FSupplierName, edt_FCustomerName, edt_FDeptName, edt_FEmployeeName};
  return editors[kind];
}

QVariant TFBaseForm_VoucherBillBase_BillNo_Voucher::cell(int row, const QString& column) const {
  return GTVList->DataController()->Value(row, column);
}

void TFBaseForm_VoucherBillBase_BillNo_Voucher::setCell(int row, const QString& column, const QVariant& value) {
  GTVList->DataController()->SetValue(row, column, value);
}

// Tests the text, not the account id, so a line with a typed code that is not resolved yet already
// counts as having an account.
bool TFBaseForm_VoucherBillBase_BillNo_Voucher::hasAccountText(int row) const {
  return !VarIsBlank(cell(row, QLatin1String(kAccount)));
}

bool TFBaseForm_VoucherBillBase_BillNo_Voucher::LineIsRed(int row) const {
  return CellIsTrue(cell(row, QStringLiteral("R_FNegative")));
}

// The sign is dropped here on purpose: whether the line counts as negative is told by LineIsRed,
// and callers needing a signed figure have to combine the two.
TqvDecimal TFBaseForm_VoucherBillBase_BillNo_Voucher::amountOf(int row, const QString& column) const {
  return TqvDecimal::fromVariant(cell(row, column)).abs();
}

// Every grid row gets an entry, even one without an account, so positions in the list equal row
// numbers. FillBalancingAmount relies on that when it passes its row along with the list.
QList<TqvVoucherLineAmounts> TFBaseForm_VoucherBillBase_BillNo_Voucher::lineAmounts() const {
  QList<TqvVoucherLineAmounts> lines;
  const TqvGridDataController* dc = GTVList->DataController();
  for (int r = 0; r < dc->RecordCount(); ++r)
    lines << TqvVoucherLineAmounts{hasAccountText(r), amountOf(r, QLatin1String(kDebit)),
                                   amountOf(r, QLatin1String(kCredit)), LineIsRed(r)};
  return lines;
}

TqvDecimal TFBaseForm_VoucherBillBase_BillNo_Voucher::DebitTotal() const { return VoucherDebitTotal(lineAmounts()); }
TqvDecimal TFBaseForm_VoucherBillBase_BillNo_Voucher::CreditTotal() const { return VoucherCreditTotal(lineAmounts()); }

void TFBaseForm_VoucherBillBase_BillNo_Voucher::refreshTotals() {
  lbl_DebitTotal->setText(DebitTotal().toString(2));
  lbl_CreditTotal->setText(CreditTotal().toString(2));
  GTVList->refreshDecorations();
}

// ---- accounts and items ----

void TFBaseForm_VoucherBillBase_BillNo_Voucher::clearLineAccount(int row) {
  // Empties the account and all four items but leaves the summary and the amounts of the line. The
  // flags become false instead of blank, which takes the item editors out of the panel for this
  // row.
  for (const char* c : {"R_FAccountName", "R_FAccountID", "R_FAccountNo"}) setCell(row, QLatin1String(c), QVariant());
  for (int kind = 0; kind < 4; ++kind) {
    for (const char* part : {"ID", "No", "Name"}) setCell(row, itemColumn(kind, part), QVariant());
    setCell(row, flagColumn(kind), false);
  }
}

// Writes an account into a row and adapts its items to the account's flags. Items of a kind the
// new account also uses survive: going from an account with customer and department to one with
// customer only keeps the customer and clears the department. If the account cannot be read, the
// row is left untouched.
void TFBaseForm_VoucherBillBase_BillNo_Voucher::setLineAccount(int row, int accountId) {
  TqvQuery q(&Connection());
  if (OpenQuery(&q, QStringLiteral("SELECT FID, FNo, FIsCustomer, FIsSupplier, FIsDept, FIsEmployee"
                                   " FROM t_VoucherAccount WHERE FID=:id"),
                {{QStringLiteral("id"), accountId}}) <= 0)
    return;
  setCell(row, QStringLiteral("R_FAccountID"), accountId);
  setCell(row, QStringLiteral("R_FAccountNo"), q.FieldByName(QStringLiteral("FNo")).AsString());
  for (int kind = 0; kind < 4; ++kind) {
    const bool on = q.FieldByName(panelKind(kind).accountFlag).AsInteger() == 1;
    setCell(row, flagColumn(kind), on);
    if (!on)
      for (const char* part : {"ID", "No", "Name"}) setCell(row, itemColumn(kind, part), QVariant());
  }
  // Must come last, since accountCellText reads the code, flags and items written above.
  setCell(row, QLatin1String(kAccount), accountCellText(row));
}

// Composes the visible text from the row's hidden cells and the account's full name. Code 1122
// named Receivables with customer C01 named North gives "1122 - Receivables/C01 - North". If the
// code is not found, the present text is returned, so the cell does not change.
QString TFBaseForm_VoucherBillBase_BillNo_Voucher::accountCellText(int row) {
  TqvQuery q(&Connection());
  if (OpenQuery(&q, QStringLiteral("SELECT FNo, FFullName FROM t_VoucherAccount WHERE FNo=:no"),
                {{QStringLiteral("no"), cell(row, QStringLiteral("R_FAccountNo"))}}) <= 0)
    return cell(row, QLatin1String(kAccount)).toString();
  QString text = q.FieldByName(QStringLiteral("FNo")).AsString() + QStringLiteral(" - ") +
                 q.FieldByName(QStringLiteral("FFullName")).AsString();
  for (int kind : {Supplier, Customer, Dept, Employee}) {
    if (!CellIsTrue(cell(row, flagColumn(kind)))) continue;
    const QString no = cell(row, itemColumn(kind, "No")).toString();
    const QString name = cell(row, itemColumn(kind, "Name")).toString();
    // A kind that is required but not filled in yet adds nothing, which avoids a bare slash at the
    // end of the text.
    if (no.isEmpty() && name.isEmpty()) continue;
    text += QStringLiteral("/") + (no.isEmpty() ? QString() : no + QStringLiteral(" - ")) + name;
  }
  return text;
}

// Accepts a bare code as well as the composed text, because the lookup uses what stands before the
// first space: "1122 - Receivables" is looked up as 1122. A code containing a space therefore
// cannot be found this way. A row outside the grid returns true, so it does not hold the focus
// back.
bool TFBaseForm_VoucherBillBase_BillNo_Voucher::ResolveLineAccount(int row) {
  if (row < 0 || row >= FDC->RecordCount()) return true;
  const QString text = cell(row, QLatin1String(kAccount)).toString().trimmed();
  // An emptied cell is valid here and clears the whole account; it is rowChanged that later
  // refuses to go on below a line without one.
  if (text.isEmpty()) {
    clearLineAccount(row);
    pnl_DetailItem->hide();
    return true;
  }
  const QString code = text.section(QLatin1Char(' '), 0, 0);
  TqvQuery q(&Connection());
  if (OpenQuery(&q, QStringLiteral("SELECT FID FROM t_VoucherAccount WHERE FNo=:no"), {{QStringLiteral("no"), code}}) <= 0) {
    // Only the id and the code are blanked. The typed text stays for the user to correct, and the
    // false result makes cellChanged return the focus to the cell.
    setCell(row, QStringLiteral("R_FAccountID"), QVariant());
    setCell(row, QStringLiteral("R_FAccountNo"), QVariant());
    info(QStringLiteral("科目不存在,请重新输入"));
    return false;
  }
  setLineAccount(row, q.FieldByName(QStringLiteral("FID")).AsInteger());
  placeItemPanel(row);
  return true;
}

// The picker hands its choice back through the shared fields of qvDMBase as a comma-separated
// list, of which the first id is used: "12,15" gives 12. An empty list gives 0 and changes
// nothing.
void TFBaseForm_VoucherBillBase_BillNo_Voucher::PickAccountToRow(int row) {
  if (!PickFromCommonModule(qvBillType::VoucherAccount, qvPickOne, QString(), QStringLiteral("Calvetta.dll"))) return;
  const int id = qvDMBase->FSelectIDs.section(QLatin1Char(','), 0, 0).toInt();
  if (id <= 0) return;
  setLineAccount(row, id);
  SetModified();
  placeItemPanel(row);
  // Focus goes to the first item the account needs, in panel order, so the user can fill it in at
  // once. This follows placeItemPanel, which makes that editor visible.
  for (int kind = 0; kind < 4; ++kind)
    if (CellIsTrue(cell(row, flagColumn(kind)))) {
      itemEditor(kind)->setFocus();
      break;
    }
}

// Id, code and name come from three separate lists, each cut at its first comma, so the three
// cells describe the same first choice.
void TFBaseForm_VoucherBillBase_BillNo_Voucher::PickNoteToRow(int row) {
  if (!PickFromCommonModule(qvBillType::VoucherNote, qvPickOne, QString(), QStringLiteral("Calvetta.dll"))) return;
  setCell(row, QStringLiteral("R_FNoteName"), qvDMBase->FSelectName.section(QLatin1Char(','), 0, 0));
  setCell(row, QStringLiteral("R_FNoteID"), qvDMBase->FSelectIDs.section(QLatin1Char(','), 0, 0).toInt());
  setCell(row, QStringLiteral("R_FNoteNo"), qvDMBase->FSelectNo.section(QLatin1Char(','), 0, 0));
}

// Only the id is taken from the picker; code and name are read again from the kind's table so that
// all three cells belong to one record. If that record is not found, the row stays as it was.
void TFBaseForm_VoucherBillBase_BillNo_Voucher::PickItemToRow(int row, int kind) {
  if (!PickFromCommonModule(panelKind(kind).listType, qvPickOne, QString(), QStringLiteral("Sorvanta.dll"))) return;
  const int id = qvDMBase->FSelectIDs.section(QLatin1Char(','), 0, 0).toInt();
  TqvQuery q(&Connection());
  if (OpenQuery(&q, QStringLiteral("SELECT FID, FNo, FName FROM %1 WHERE FID=:id").arg(panelKind(kind).table),
                {{QStringLiteral("id"), id}}) <= 0)
    return;
  setCell(row, itemColumn(kind, "ID"), id);
  setCell(row, itemColumn(kind, "No"), q.FieldByName(QStringLiteral("FNo")).AsString());
  setCell(row, itemColumn(kind, "Name"), q.FieldByName(QStringLiteral("FName")).AsString());
  // accountCellText skips kinds whose flag is off, so without this the picked item would not
  // appear in the account text composed below.
  setCell(row, flagColumn(kind), true);
  itemEditor(kind)->setText(q.FieldByName(QStringLiteral("FNo")).AsString());
  SetModified();
  setCell(row, QLatin1String(kAccount), accountCellText(row));
}

// Turns the code typed in an item editor into the id, code and name cells of the focused row. It
// runs both on Enter and when the editor loses the focus, so it has to cope with being called
// twice for one entry.
void TFBaseForm_VoucherBillBase_BillNo_Voucher::validateItemCode(int kind) {
  const int row = GTVList->FocusedRecordIndex();
  if (row < 0 || FBillStatusID == 3) return;
  TqvButtonEdit* e = itemEditor(kind);
  const QString code = e->text().trimmed();
  // The editor shows the item's name once its code was taken (Enter), and the focus leaving it
  // then asks again: nothing was typed since, so there is no code to look up.
  if (!e->isModified() && !cell(row, itemColumn(kind, "ID")).isNull() && code == cell(row, itemColumn(kind, "Name")).toString().trimmed())
    return;
  auto clear = [&] {
    for (const char* part : {"ID", "No", "Name"}) setCell(row, itemColumn(kind, part), QVariant());
  };
  // An empty code is accepted and removes the item; the missing item is reported by rowChanged,
  // when the user moves on to a row below this line.
  if (code.isEmpty()) {
    clear();
  } else {
    TqvQuery q(&Connection());
    if (OpenQuery(&q, QStringLiteral("SELECT FID, FNo, FName FROM %1 WHERE FNo=:no%2")
                          .arg(panelKind(kind).table, panelKind(kind).TypeCondition()),
                  {{QStringLiteral("no"), code}}) > 0) {
      setCell(row, itemColumn(kind, "ID"), q.FieldByName(QStringLiteral("FID")).AsInteger());
      setCell(row, itemColumn(kind, "No"), q.FieldByName(QStringLiteral("FNo")).AsString());
      setCell(row, itemColumn(kind, "Name"), q.FieldByName(QStringLiteral("FName")).AsString());
      SetModified();
    } else {
      clear();
      info(QStringLiteral("核算项目编码不存在,请重新输入"));
    }
  }
  // All lookup results end here: a found code is replaced by the item's name, and after an unknown
  // or empty one the cleared cell empties the editor too. The account text is then composed again
  // to match.
  e->setText(cell(row, itemColumn(kind, "Name")).toString());
  setCell(row, QLatin1String(kAccount), accountCellText(row));
}

// Shows the editors the row's account asks for, directly under its account cell, and hides the
// panel when the row has no account or the account needs no items.
void TFBaseForm_VoucherBillBase_BillNo_Voucher::placeItemPanel(int row) {
  if (row < 0 || !hasAccountText(row)) {
    pnl_DetailItem->hide();
    return;
  }
  int height = 0;
  for (int kind = 0; kind < 4; ++kind) {
    const bool on = CellIsTrue(cell(row, flagColumn(kind)));
    TqvButtonEdit* e = itemEditor(kind);
    e->setVisible(on);
    pnl_DetailItem->findChild<QLabel*>(QStringLiteral("lbl_F%1Name").arg(panelKind(kind).key))->setVisible(on);
    if (on) {
      e->setText(cell(row, itemColumn(kind, "Name")).toString());
      height += e->sizeHint().height();
    }
  }
  if (height == 0) {
    pnl_DetailItem->hide();
    return;
  }
  // visualRect answers in viewport coordinates while the panel is a child of the window, hence the
  // mapping. The height is the sum of the shown editors plus a fixed 22: two editors of 24 give
  // 70. The width follows the account column but is at least 240.
  const QRect r = GTVList->Table()->visualRect(GTVList->Table()->model()->index(row, Col(QLatin1String(kAccount))->Index()));
  const QPoint at = GTVList->Table()->viewport()->mapTo(this, r.bottomLeft());
  pnl_DetailItem->setGeometry(at.x(), at.y(), std::max(r.width(), 240), height + 2 + 20);
  pnl_DetailItem->show();
  pnl_DetailItem->raise();
}

// ---- amounts ----

void TFBaseForm_VoucherBillBase_BillNo_Voucher::applyAmountSides(int row) {
  if (row < 0) return;
  const bool debit = !amountOf(row, QLatin1String(kDebit)).isZero();
  const bool credit = !amountOf(row, QLatin1String(kCredit)).isZero();
  // A filled side locks the other one: with a debit of 100 and no credit, only the debit can be
  // edited. With both empty or both filled, both stay open, so a line holding two amounts can
  // still be corrected. The setting belongs to the column, not the row, so it must be applied
  // again each time another row gets the focus.
  Col(QLatin1String(kDebit))->SetEditable(!credit || debit);
  Col(QLatin1String(kCredit))->SetEditable(!debit || credit);
}

// Flips the flag and leaves the amount cells alone, so a second "-" restores the line exactly.
void TFBaseForm_VoucherBillBase_BillNo_Voucher::ToggleRed(int row) {
  if (row < 0 || FBillStatusID == 3) return;
  setCell(row, QStringLiteral("R_FNegative"), !LineIsRed(row));
  SetModified();
  refreshTotals();
}

// The open editor is posted first so that what was typed takes part in the calculation, and hidden
// before the cell is written so that its old text cannot stand in place of the result. An amount
// of zero is written as a blank cell. The red flag is only ever set here: a line that is already
// red stays red.
void TFBaseForm_VoucherBillBase_BillNo_Voucher::FillBalancingAmount(int row, int side) {
  if (FBillStatusID == 3) return;
  GTVList->PostEditor();
  const TqvBalancingAmount b = BalancingAmount(lineAmounts(), row, side);
  if (!b.applies) return;
  GTVList->HideEditor();
  setCell(row, QLatin1String(side == 1 ? kDebit : kCredit),
          b.amount.isZero() ? QVariant() : QVariant::fromValue(b.amount));
  if (b.makeRed) setCell(row, QStringLiteral("R_FNegative"), true);
  SetModified();
  refreshTotals();
}

// Lets the user walk through the items with Enter alone: an empty editor opens the picker and
// keeps the focus there, a filled one is looked up and left for the next visible editor. After the
// last one the focus goes to the debit cell of the same row.
void TFBaseForm_VoucherBillBase_BillNo_Voucher::itemEditorEnter(int kind) {
  const int row = GTVList->FocusedRecordIndex();
  if (row < 0 || FBillStatusID == 3) return;
  if (itemEditor(kind)->text().trimmed().isEmpty()) {
    PickItemToRow(row, kind);
    return;
  }
  validateItemCode(kind);
  // On to the next item below; the supplier's Enter skips the customer.
  for (int next = kind == Supplier ? Dept : kind + 1; next < 4; ++next)
    if (itemEditor(next)->isVisible()) {
      itemEditor(next)->setFocus();
      return;
    }
  GTVList->setFocus();
  FocusGridCell(row, Col(QLatin1String(kDebit)), true);
}

// One filter serves the grid, its viewport, the open cell editor and the four item editors.
// Returning true swallows a key; the resize is handled but still passed on to the base class.
bool TFBaseForm_VoucherBillBase_BillNo_Voucher::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize && watched == GTVList->Table()->viewport()) fitLineColumns();
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // The item editors are tested first, since the tests further down go by the grid's focused
    // column, which remains set while the focus is in the panel.
    for (int kind = 0; kind < 4; ++kind)
      if (watched == itemEditor(kind) && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_F7)) {
        if (key->key() == Qt::Key_F7) {
          if (FBillStatusID != 3 && GTVList->FocusedRecordIndex() >= 0) PickItemToRow(GTVList->FocusedRecordIndex(), kind);
        } else {
          itemEditorEnter(kind);
        }
        return true;
      }
    TqvGridColumn* column = GTVList->FocusedColumn();
    const int row = GTVList->FocusedRecordIndex();
    const bool amount =
        column && (column->Name() == QLatin1String(kDebit) || column->Name() == QLatin1String(kCredit));
    // This holds inside the open editor too, so "=" is never typed into an amount; the focused
    // column decides which side is filled.
    if (amount && key->text() == QLatin1String("=")) {
      FillBalancingAmount(row, column->Name() == QLatin1String(kDebit) ? 1 : -1);
      return true;
    }
    if (key->key() == Qt::Key_F7 && column && row >= 0 && FBillStatusID != 3) {
      if (column->Name() == QLatin1String(kAccount)) PickAccountToRow(row);
      else if (column->Name() == QLatin1String("R_FNoteName")) PickNoteToRow(row);
      else return TFBaseForm_VoucherBillBase_BillNo::eventFilter(watched, event);
      return true;
    }
    // In the cell itself "-" marks the line red; inside the open editor it is typed.
    if (amount && watched == GTVList->Table() && key->text() == QLatin1String("-")) {
      ToggleRed(row);
      return true;
    }
  }
  return TFBaseForm_VoucherBillBase_BillNo::eventFilter(watched, event);
}

// ---- leaving cells and rows ----

void TFBaseForm_VoucherBillBase_BillNo_Voucher::cellChanged(const QModelIndex& now, const QModelIndex& previous) {
  // Putting the focus back below changes the current cell again and would re-enter this method.
  // InitType keeps the checks away from rows that are still being loaded.
  if (m_inCellChange || InitType) return;
  m_inCellChange = true;
  auto back = [this, previous] { GTVList->SetFocusedCell(previous.row(), GTVList->Column(previous.column())); };
  const bool editable = FBillStatusID != 3;
  const int accountItem = Col(QLatin1String(kAccount))->Index();
  bool ok = true;
  // The account is resolved on leaving its cell, even within the same row, so the item flags are
  // known before the amounts are entered.
  if (editable && previous.isValid() && previous.column() == accountItem &&
      (now.row() != previous.row() || now.column() != previous.column())) {
    ok = ResolveLineAccount(previous.row());
  }
  // Reached with a resolved account only, so one bad code does not lead to a second message.
  // Read-only vouchers skip both checks and can be browsed freely.
  if (ok && editable && previous.isValid() && now.isValid() && now.row() != previous.row()) ok = rowChanged(previous.row(), now.row());
  if (!ok) {
    // The guard is released after the focus has been returned, not before, or the move back would
    // be checked like one by the user.
    back();
    m_inCellChange = false;
    return;
  }
  if (now.isValid()) {
    applyAmountSides(now.row());
    // An invalid previous index has row -1, so the first cell to get the focus places the panel as
    // well.
    if (now.row() != previous.row()) placeItemPanel(now.row());
    TqvGridColumn* c = GTVList->Column(now.column());
    if (c && c->Name() == QLatin1String(kDebit)) ShowAccountBalance(now.row(), 1);
    else if (c && c->Name() == QLatin1String(kCredit)) ShowAccountBalance(now.row(), -1);
    else {
      lbl_FAccountBalance->clear();
      lbl_FAccountAmount->clear();
    }
  }
  m_inCellChange = false;
}

// Decides whether the focus may enter row "to" by checking the row just above it, not the one it
// leaves: a jump from row 0 to row 2 checks row 1. That row needs an account id, every item its
// flags ask for, and an amount on at least one side. Row 0 has nothing above it and can be entered
// at any time.
bool TFBaseForm_VoucherBillBase_BillNo_Voucher::rowChanged(int from, int to) {
  if (to > 0) {
    const int above = to - 1;
    if (VarToIntDef0(cell(above, QStringLiteral("R_FAccountID"))) == 0) return false;
    for (int kind : {Supplier, Customer, Dept, Employee})
      if (CellIsTrue(cell(above, flagColumn(kind))) && VarToIntDef0(cell(above, itemColumn(kind, "ID"))) == 0)
        return info(panelKind(kind).caption + QStringLiteral("不能为空"));
    if (amountOf(above, QLatin1String(kDebit)).isZero() && amountOf(above, QLatin1String(kCredit)).isZero()) return false;
    // Entering the last row appends another, so there is a blank line below to move on to: with
    // rows 0 to 2, entering row 2 adds row 3. The checks above come first, so an incomplete line
    // does not make the grid grow.
    if (to == FDC->RecordCount() - 1) {
      const int row = FDC->AppendRecord();
      FDC->SetValue(row, QStringLiteral("R_FID"), 0);
      ClearGridChecks(GTVList, row);
      RenumberGridRows(GTVList);
    }
  }
  // The row left behind is resolved once more; a message it shows does not hold the move.
  if (hasAccountText(from) && from != to) ResolveLineAccount(from);
  return true;
}

// Shows the account's turnover on the chosen side and its running balance. The totals come from
// checked vouchers in the database, so unsaved amounts in the window are not included.
void TFBaseForm_VoucherBillBase_BillNo_Voucher::ShowAccountBalance(int row, int side) {
  const int account = VarToIntDef0(cell(row, QStringLiteral("R_FAccountID")));
  // Moving back to the same cell skips the queries, but only while the label still has text:
  // cellChanged empties it in other columns, and that forces a fresh read. Balance_iCol holds the
  // row here.
  if (row == Balance_iCol && side == Balance_iDC && account == Balance_AccountID && !lbl_FAccountBalance->text().isEmpty())
    return;
  lbl_FAccountBalance->clear();
  lbl_FAccountAmount->clear();
  // With no account on the line the labels stay empty, and the remembered cell is not updated.
  if (account == 0) return;
  TqvQuery q(&Connection());
  TqvDecimal begin;
  int accountSide = 1;
  if (OpenQuery(&q, QStringLiteral("SELECT IFNULL(FDC,1) AS FDC FROM t_VoucherAccount WHERE FID=:a"),
                {{QStringLiteral("a"), account}}) > 0)
    accountSide = q.FieldByName(QStringLiteral("FDC")).AsInteger();
  if (OpenQuery(&q, QStringLiteral("SELECT FBeginAmount FROM t_VoucherBalance WHERE FAccountID=:a AND FYear=:y AND FPeriod=:m"),
                {{QStringLiteral("a"), account}, {QStringLiteral("y"), FYear.toInt()}, {QStringLiteral("m"), FMonth.toInt()}}) > 0)
    begin = q.FieldByName(QStringLiteral("FBeginAmount")).AsDecimal();
  TqvDecimal debit, credit;
  // Year and period are joined into one number so that a range may cross a year end: periods 11 of
  // 2023 to 2 of 2024 become 202311 to 202402. The range starts at the period whose opening amount
  // was read above and ends at the period of the voucher date, so nothing between the two is
  // missed.
  if (OpenQuery(&q, QStringLiteral("SELECT IFNULL(SUM(l.FDebitAmount),0) AS D, IFNULL(SUM(l.FCreditAmount),0) AS C"
                                   " FROM t_VoucherList l JOIN t_VoucherForm v ON v.FID=l.FFormID"
                                   " WHERE l.FAccountID=:a AND v.FIsChecked=1"
                                   " AND v.FYear*100+v.FPeriod BETWEEN :lo AND :hi"),
                {{QStringLiteral("a"), account},
                 {QStringLiteral("lo"), FYear.toInt() * 100 + FMonth.toInt()},
                 {QStringLiteral("hi"), FCurYear.toInt() * 100 + FCurMonth.toInt()}}) > 0) {
    debit = q.FieldByName(QStringLiteral("D")).AsDecimal();
    credit = q.FieldByName(QStringLiteral("C")).AsDecimal();
  }
  const TqvDecimal balance = AccountRunningBalance(begin, accountSide, debit, credit);
  lbl_FAccountAmount->setText(side == 1 ? QStringLiteral("本期借方发生额(") + debit.rounded(2).toShortString() + QStringLiteral(")")
                                        : QStringLiteral("本期贷方发生额(") + credit.rounded(2).toShortString() + QStringLiteral(")"));
  lbl_FAccountBalance->setText(cell(row, QStringLiteral("R_FAccountNo")).toString() + QStringLiteral(" 余额(") +
                               balance.rounded(2).toShortString() + QStringLiteral(")"));
  // Remembered only once the labels are filled, so the early return above stands for a completed
  // display.
  Balance_iCol = row;
  Balance_iDC = side;
  Balance_AccountID = account;
}
