/*
 * Asks for the conditions of a multi-column ledger and turns the chosen definition into report
 * columns and rows. The name in the combo box drives the dialog: each change looks up the
 * definition's item kind, which decides what the item code buttons pick from and which kind is
 * shown. Build reads the controls through Conditions, resolves the name to a definition, has the
 * ledger build its select, fits the report template to the definition and only then hands over the
 * select and caption. The definition list is held in a query that is replaced on every refresh and
 * that typing filters.
 */
#include "qvFBaseForm_ReportVoucherBase_VoucherMul.h"

#include "qvBillType.h"
#include "controls/qvComboHelpers.h"
#include "loading/qvCallComm.h"
#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "qvFBaseForm_ReportVoucherList.h"
#include "qvItemKinds.h"
#include "qvLedgerEditors.h"
#include "qvMessageDlg.h"
#include "qvReport.h"
#include "qvReportDialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// The dialog is created without a parent widget, so whoever calls this owns it and has to delete
// it.
TFBaseForm_ReportVoucherBase* qvCreateMultiColumnDialog() { return new TFBaseForm_ReportVoucherBase_VoucherMul(); }

namespace {

// The item kind of a definition (0 none, else the kind's number).
int definitionKind(const QString& name) {
  // Without the data module the query has no connection. A name that is not found, which is normal
  // while the user is still typing, counts as kind 0 like a failed select.
  TqvQuery q(qvDMBase ? qvDMBase->UniConnection1 : nullptr);
  if (OpenQuery(&q, QStringLiteral("select FItemType from t_vouchermulform where FName=:n"), {{QStringLiteral("n"), name.trimmed()}}) <= 0) return 0;
  // A stored number outside the range is pulled to its nearest end, so 7 gives 4 and -1 gives 0.
  return qBound(0, q.FieldByName(QStringLiteral("FItemType")).AsInteger(), 4);
}

}  // namespace

// The signals are connected after all controls exist, because showKind writes to cb_item. The list
// is filled before SetDefault, which selects its first entry.
TFBaseForm_ReportVoucherBase_VoucherMul::TFBaseForm_ReportVoucherBase_VoucherMul(QWidget* owner) : TFBaseForm_ReportVoucherBase(owner) {
  setWindowTitle(QStringLiteral("多栏式明细账"));
  QWidget* page = ConditionPage();
  QGridLayout* grid = ConditionGrid();
  edt_Mul = new QComboBox(page);
  edt_Mul->setObjectName(QStringLiteral("edt_Mul"));
  edt_Mul->setEditable(true);
  btn_defined = new QPushButton(QStringLiteral("设计"), page);
  btn_defined->setObjectName(QStringLiteral("btn_defined"));
  grid->addWidget(new QLabel(QStringLiteral("多栏账名称："), page), 1, 0);
  grid->addWidget(edt_Mul, 1, 1, 1, 2);
  grid->addWidget(btn_defined, 1, 3);
  cb_uncheck = qvCheck(page, "cb_uncheck", QStringLiteral("包括未过账凭证"), true);
  grid->addWidget(cb_uncheck, 2, 0, 1, 2);
  cb_item = new QLineEdit(page);
  cb_item->setObjectName(QStringLiteral("cb_item"));
  cb_item->setReadOnly(true);
  grid->addWidget(new QLabel(QStringLiteral("项目类别："), page), 3, 0);
  grid->addWidget(cb_item, 3, 1);
  FnoItem_start = new QLineEdit(page);
  FnoItem_start->setObjectName(QStringLiteral("FnoItem_start"));
  FnoItem_end = new QLineEdit(page);
  FnoItem_end->setObjectName(QStringLiteral("FnoItem_end"));
  LinkCodeRange(FnoItem_start, FnoItem_end);
  for (QLineEdit* e : {FnoItem_start, FnoItem_end}) {
    QAction* pick = e->addAction(QStringLiteral("…"), QLineEdit::TrailingPosition);
    connect(pick, &QAction::triggered, this, [this, e] {
      // The kind is looked up at the click, not when the button is made, so it follows the name
      // now in the combo box. If no kind is found the click does nothing.
      if (const TqvItemKind* kind = FindItemKind(definitionKind(edt_Mul->currentText())))
        PickInto(e, kind->listType, QString(), QStringLiteral("Sorvanta.dll"));
    });
  }
  grid->addWidget(new QLabel(QStringLiteral("项目代码："), page), 4, 0);
  grid->addWidget(FnoItem_start, 4, 1);
  grid->addWidget(new QLabel(QStringLiteral("至："), page), 4, 2);
  grid->addWidget(FnoItem_end, 4, 3);
  connect(edt_Mul, &QComboBox::currentTextChanged, this, [this] { showKind(); });
  // Typing narrows the list to the definitions whose code, name or account number holds the text.
  connect(edt_Mul->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
    // The lambda asks qryMul for its pointer on each edit, since RefreshDefinitions replaces the
    // query object and a pointer kept from earlier would dangle.
    FilterComboBox(qryMul.get(), edt_Mul, QStringLiteral("FName"), text.trimmed(), QStringLiteral("FCode"), QStringLiteral("FName"),
                   QStringLiteral("FNo"));
    showKind();
  });
  connect(btn_defined, &QPushButton::clicked, this, [this] {
    if (!qvDMBase) return;
    // An earlier selection is dropped before the picker opens. The picked name is read before the
    // list is refilled, and set after it because RefreshDefinitions puts the old text back. A
    // cancelled pick still refreshes the list but keeps the text.
    qvDMBase->ClearSelection();
    const bool picked = PickFromCommonModule(qvBillType::MultiColumnLedger, 22, QString(), QStringLiteral("Calvetta.dll"));
    const QString text = picked ? qvDMBase->FSelectName : edt_Mul->currentText();
    RefreshDefinitions();
    edt_Mul->setCurrentText(text);
  });
  RefreshDefinitions();
  SetDefault();
}

// Defined here and not in the header, where TqvQuery is only declared: the unique_ptr needs the
// complete type to delete it.
TFBaseForm_ReportVoucherBase_VoucherMul::~TFBaseForm_ReportVoucherBase_VoucherMul() = default;

void TFBaseForm_ReportVoucherBase_VoucherMul::RefreshDefinitions() {
  const QString text = edt_Mul->currentText();
  // Clearing and filling the combo box changes its text, and each change would run showKind with
  // its query. The signals stay blocked until the old text is back, then showKind runs once.
  edt_Mul->blockSignals(true);
  edt_Mul->clear();
  qryMul = std::make_unique<TqvQuery>(qvDMBase ? qvDMBase->UniConnection1 : nullptr);
  if (OpenQuery(qryMul.get(), QStringLiteral("select f.FName,f.FCode,a.FNo from t_vouchermulform f join t_voucheraccount a on f.FAccountID=a.FID "
                                       "order by a.FNo")) > 0)
    for (qryMul->First(); !qryMul->Eof(); qryMul->Next()) edt_Mul->addItem(qryMul->FieldByName(QStringLiteral("FName")).AsString());
  edt_Mul->setCurrentText(text);
  edt_Mul->blockSignals(false);
  showKind();
}

void TFBaseForm_ReportVoucherBase_VoucherMul::SetDefault() {
  cb_uncheck->setChecked(true);
  if (edt_Mul->count() > 0) edt_Mul->setCurrentIndex(0);
  // Called directly because setCurrentIndex sends no text change when the first name is already
  // shown.
  showKind();
}

// Runs one select per call, so cb_item follows the typed name. A definition without a kind, or an
// unknown name, shows "无".
void TFBaseForm_ReportVoucherBase_VoucherMul::showKind() {
  const TqvItemKind* kind = FindItemKind(definitionKind(edt_Mul->currentText()));
  cb_item->setText(kind ? kind->caption : QStringLiteral("无"));
}

// The two accounting dates come from globals, so Build calls qvReadReportDates before this. The
// item codes are passed on as typed; only the name is trimmed.
TqvMultiColumnConditions TFBaseForm_ReportVoucherBase_VoucherMul::Conditions() const {
  TqvMultiColumnConditions c;
  c.definition = edt_Mul->currentText().trimmed();
  c.unposted = cb_uncheck->isChecked();
  c.itemFrom = FnoItem_start->text();
  c.itemTo = FnoItem_end->text();
  c.startPeriod = StartPeriod();
  c.endPeriod = EndPeriod();
  c.accDate = GVoucherAccDate;
  c.voucherStartDate = GVoucherStartDate;
  return c;
}

void TFBaseForm_ReportVoucherBase_VoucherMul::SetColumns(TqvReportTemplate& layout, const TqvMultiDefinition& d) {
  // The names are collected first because RemoveColumn changes the list the loop walks through.
  // Any column whose name starts with "Mul", in any case, is taken as one of an earlier build, so
  // a fixed template column must not be named so.
  QStringList earlier;
  for (const TqvReportColumn& col : layout.grid.columns)
    if (col.name.startsWith(QStringLiteral("Mul"), Qt::CaseInsensitive)) earlier << col.name;
  for (const QString& name : earlier) layout.RemoveColumn(name);
  layout.RemoveColumnGroup(QStringLiteral("LFDC"));
  layout.RemoveColumnGroup(QStringLiteral("RFDC"));
  for (const TqvMultiColumn& col : d.columns) {
    // Side 1 goes under the debit group and every other value under the credit group. A group is
    // added with its first column, so sides 1, 1, 2 give two debit columns and one credit column,
    // while a definition with debit columns only gets no credit group.
    const QString group = col.side == 1 ? QStringLiteral("LFDC") : QStringLiteral("RFDC");
    if (!layout.grid.GroupByName(group)) layout.AddColumnGroup(group, col.side == 1 ? QStringLiteral("借方") : QStringLiteral("贷方"));
    TqvReportColumn column;
    column.name = col.Name();
    column.caption = col.title;
    column.width = 2.4;
    column.align = TqvAlign::Right;
    // The money format of the ledgers' amount columns: two decimals, separators, a minus sign.
    column.format = QStringLiteral("#,##0.00;-#,##0.00;#");
    layout.AddColumn(column, group);
  }
}

bool TFBaseForm_ReportVoucherBase_VoucherMul::Build() {
  qvReadReportDates();
  const TqvMultiColumnConditions c = Conditions();
  TqvReportRunner runner;
  TqvMultiColumnLedger ledger(runner);
  const TqvMultiDefinition d = ledger.Definition(c.definition);
  // An id of 0 means no definition was found. The message tells an empty name from an unknown one,
  // and returning false goes with StaysOpenOnFailure, so the user can correct the name.
  if (d.id == 0) {
    MessageDlg(c.definition.isEmpty() ? QStringLiteral("请选择多栏账!") : QStringLiteral("选择多栏账不存在!"), mtInformation, mbOK);
    edt_Mul->setFocus();
    return false;
  }
  const TqvSqlFragment select = ledger.Build(c, d);
  // The ledger is built even when no report window is attached; only the display is left out.
  if (!Window) return true;
  TqvReport* report = Window->GridppReportMain;
  // The columns are exchanged before ShowRows, so the grid already fits the definition when its
  // rows arrive.
  SetColumns(report->Template(), d);
  report->SetParameter(QStringLiteral("Title"), d.name);
  QString caption = QStringLiteral("期间:") + qvReportConditionText(c.startPeriod, c.endPeriod);
  // The item lines appear only when the definition has an item kind and a start code was entered;
  // an end code alone is not shown. The three texts are filled in by one arg call, so a code that
  // itself contains "%2" is not replaced again.
  if (d.itemType > 0 && !c.itemFrom.trimmed().isEmpty())
    caption += QStringLiteral("\n核算类别:%1\n项目代码:%2  至  %3").arg(cb_item->text(), c.itemFrom.trimmed(), c.itemTo.trimmed());
  ShowRows(select, caption);
  return true;
}
