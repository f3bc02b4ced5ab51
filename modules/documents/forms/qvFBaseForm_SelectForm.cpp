/*
 * Fills a grid with the rows a picker kind offers for a period and hands the keys of the chosen
 * rows back as one string. Construction wires the controls; the first show sets dates, columns and
 * kind data and then opens the list, so the caller's fields must be set before showing. The rows
 * come from GetSelectSQL, and a selection handler maintains m_selectionOrder, which the
 * consistency check and the accept step both read through SelectedRows. Button, double click and
 * Enter share one accept path.
 */
#include "qvFBaseForm_SelectForm.h"

#include "controls/qvFindPanel.h"
#include "controls/qvGridDataController.h"
#include "controls/qvGridHelpers.h"
#include "controls/qvListColumns.h"
#include "catalogue/qvBillKinds.h"
#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "qvMessageDlg.h"
#include "qvSettings.h"
#include "qvTextLog.h"
#include "windows/qvFBaseForm_ImageHelp.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace {
constexpr quint32 kCoverClient = 1039;
const TqvBillListQuery* pickerQuery(int kind) { return BillKind(kind).listQuery; }
}  // namespace

TFBaseForm_SelectForm::TFBaseForm_SelectForm(QWidget* owner)
    : TFBaseForm(owner), qryList(std::make_unique<TqvQuery>(qvDMBase ? qvDMBase->UniConnection1 : nullptr)) {
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  AdvToolButton1 = new QPushButton(QStringLiteral("操作技巧"), this);
  AdvToolButton1->setObjectName(QStringLiteral("AdvToolButton1"));
  btnSelected = new QPushButton(QStringLiteral("选择"), this);
  btnSelected->setObjectName(QStringLiteral("btnSelected"));
  btnCancel = new QPushButton(QStringLiteral("取消"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  for (QWidget* w : std::initializer_list<QWidget*>{AdvToolButton1, btnSelected, btnCancel}) top->addWidget(w);
  // The tie order has to match Controls(): dtp_Begin and dtp_End share a type, so swapping them
  // would still compile.
  std::tie(edt_Find, cxComboBox1, dtp_Begin, dtp_End, btn_Find) = AddFindPanel(this, top, false).Controls();
  layout->addLayout(top);
  GTVList = new TqvGridView(this);
  GTVList->setObjectName(QStringLiteral("GTVList"));
  GTVList->setToolTip(QStringLiteral("按住Ctrl键或Shift键可以进行多行记录的选择"));
  GTVList->SetEditing(false);
  GTVList->SetFooterVisible(true);
  layout->addWidget(GTVList);

  // The shell's client area, as the data module keeps it.
  if (qvDMBase) setGeometry(qvDMBase->FMainLeft, qvDMBase->FMainTop, qvDMBase->FMainWidth, qvDMBase->FMainHeight);

  connect(AdvToolButton1, &QPushButton::clicked, this, [this] { AdvToolButton1Click(); });
  connect(btnSelected, &QPushButton::clicked, this, [this] { actSelectedExecute(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { actCancelExecute(); });
  connect(btn_Find, &QPushButton::clicked, this, [this] { btn_FindClick(); });
  connect(cxComboBox1, &QComboBox::currentIndexChanged, this, [this] { cxComboBox1PropertiesValidate(); });
  connect(GTVList, &TqvGridView::CellDblClick, this, [this] { actSelectedExecute(); });
  GTVList->Table()->installEventFilter(this);
  if (QItemSelectionModel* selection = GTVList->Table()->selectionModel())
    connect(selection, &QItemSelectionModel::selectionChanged, this, [this] {
      // Keep the order in which rows were selected.
      QList<int> now;
      // One index arrives per selected cell, so a row with several columns shows up repeatedly and
      // is taken once.
      for (const QModelIndex& index : GTVList->Table()->selectionModel()->selectedIndexes())
        if (!now.contains(index.row())) now << index.row();
      // Rows still selected keep their places and new ones go to the end: after 5, 2, dropping 2
      // and adding 7 gives 5, 7.
      QList<int> kept;
      for (int row : m_selectionOrder)
        if (now.contains(row)) kept << row;
      for (int row : now)
        if (!kept.contains(row)) kept << row;
      m_selectionOrder = kept;
    });
}

TFBaseForm_SelectForm::~TFBaseForm_SelectForm() = default;

void TFBaseForm_SelectForm::showEvent(QShowEvent* event) {
  TFBaseForm::showEvent(event);
  // Later shows keep dates and list as they are. The setup waits for the first show because
  // FBillTypeID is set after construction and overridden Init methods would not be reached from
  // the constructor.
  if (m_shown) return;
  m_shown = true;
  SendMessage(FMainHandle, kCoverClient, 0, 0);
  if (qvDMBase)
    setGeometry(qvDMBase->FMainLeft, qvDMBase->FMainTop + 10, qvDMBase->FMainWidth, qvDMBase->FMainHeight - 20);
  // Order matters: the list statement reads the dates, and InitSelectKind looks its caption up
  // among the columns made just before.
  InitSelectDates();
  InitSelectColumns();
  InitSelectKind();
  openList();
  QTableView* table = GTVList->Table();
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(FMultiSelected ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
  GTVList->setFocus();
}

void TFBaseForm_SelectForm::InitSelectDates() { SetPeriodDates(2, dtp_Begin, dtp_End); }

void TFBaseForm_SelectForm::InitSelectColumns() {
  SetListColumns(GTVList, FBillTypeID);
  SetListSummary(GTVList, FBillTypeID);
}

void TFBaseForm_SelectForm::InitSelectKind() {
  FKeyColumnName1 = QStringLiteral("FListID");
  const TqvBillListQuery* q = pickerQuery(FBillTypeID);
  if (!q) return;
  setWindowTitle(q->title);
  FKeyColumnName1 = q->keyColumn;
  FCheckConsistencyRecord = !q->sameColumn.isEmpty();
  FConsistencyColumnName = q->sameColumn;
  // The caption serves the warning in CheckConsistency.
  if (TqvGridColumn* column = GridColumnByName(GTVList, FConsistencyColumnName)) FConsistencyCaption = column->Caption();
}

TqvListStatement TFBaseForm_SelectForm::GetSelectSQL() {
  const TqvBillListQuery* q = pickerQuery(FBillTypeID);
  // Only the source-document kinds have picker statements (those with a counterparty filter).
  if (!q || q->clientColumn.isEmpty()) return {};
  TqvListFilter filter;
  filter.period = true;
  filter.begin = dtp_Begin->Date();
  filter.end = dtp_End->Date();
  filter.findText = m_findText;
  filter.clientId = FClientID;
  return ComposeListStatement(*q, filter);
}

void TFBaseForm_SelectForm::openList() {
  const TqvListStatement statement = GetSelectSQL();
  // Row numbers belong to the old rows, so the order is dropped before the reload.
  m_selectionOrder.clear();
  qryList->Close();
  if (!statement.isEmpty()) {
    // A statement that fails is shown and leaves the list empty.
    try {
      qryList->SetSQL(statement.sql);
      for (const auto& [name, value] : statement.params) qryList->SetParam(name, value);
      qryList->Open();
    } catch (const std::exception& e) {
      qryList->Close();
      WriteLogFile(statement.sql);
      MessageDlg(QString::fromUtf8(e.what()), mtError, mbOK);
    }
  }
  // Also reached with a closed query, after a failure or for a kind without a statement, to
  // replace the earlier rows.
  GTVList->DataController()->LoadFromDataSet(*qryList);
}

void TFBaseForm_SelectForm::btn_FindClick() {
  // The search text is taken over here, so text still being edited has no effect on the list until
  // the button is pressed.
  if (pickerQuery(FBillTypeID)) m_findText = edt_Find->Text().trimmed();
  openList();
}

// Moves the dates without reloading; the list follows at the next search.
void TFBaseForm_SelectForm::cxComboBox1PropertiesValidate() { SetPeriodDates(cxComboBox1->ItemIndex(), dtp_Begin, dtp_End); }

QList<int> TFBaseForm_SelectForm::SelectedRows() const { return m_selectionOrder; }

// Compares the selected rows with the first one. An empty selection passes, since
// actSelectedExecute handles it through the empty key string.
bool TFBaseForm_SelectForm::CheckConsistency() {
  const QList<int> rows = SelectedRows();
  if (!FCheckConsistencyRecord || rows.isEmpty()) return true;
  TqvGridDataController* data = GTVList->DataController();
  const QVariant first = data->Value(rows.first(), FConsistencyColumnName);
  for (int row : rows) {
    if (data->Value(row, FConsistencyColumnName) != first) {
      MessageDlg(QStringLiteral("不能同时选择不同[") + FConsistencyCaption + QStringLiteral("]的记录"), mtWarning, mbOK);
      GTVList->setFocus();
      return false;
    }
  }
  return true;
}

// Keys 12, 7 and 30 selected in that order give "12,7,30". With nothing selected the string is
// empty and the window stays open.
void TFBaseForm_SelectForm::actSelectedExecute() {
  if (!CheckConsistency()) return;
  QStringList keys;
  for (int row : SelectedRows()) keys << GTVList->DataController()->Value(row, FKeyColumnName1).toString();
  SqlFilterText = keys.join(QLatin1Char(','));
  if (!SqlFilterText.trimmed().isEmpty()) done(mrOk);
}

// The qualified call runs QDialog's own done, not an override of it.
void TFBaseForm_SelectForm::actCancelExecute() { QDialog::done(mrCancel); }

void TFBaseForm_SelectForm::AdvToolButton1Click() {
  ShowImageHelp(0, qvProgramPath(QStringLiteral("Help/来源单选择.png")), QString(), QString(),
                QString(), QStringLiteral("来源单选择图解帮助"), QString(), QString(), QString());
}

bool TFBaseForm_SelectForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == GTVList->Table() && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      actSelectedExecute();
      // Consumed here, so the table does not act on the key as well.
      return true;
    }
  }
  return TFBaseForm::eventFilter(watched, event);
}
