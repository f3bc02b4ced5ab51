/*
 * Shows the vouchers in a grid with one row per voucher line and starts everything that can be
 * done to them from there. A search or a refresh builds the statement from the period and the find
 * conditions, binds its values, loads the grid and then sets the buttons from the focused row.
 * Printing reuses the same statement and values. Adding, editing and viewing are passed to the
 * main window as messages; deleting, checking, posting and renumbering call functions on the
 * shared connection and report their answers. The grid is first filled when the window is first
 * shown.
 */
#include "qvFBaseForm_VoucherBillList.h"
#include "controls/qvFindPanel.h"
#include "windows/qvRereadOnActivate.h"
#include "windows/qvSaveFileDialog.h"
#include "windows/qvWaitCursor.h"

#include "controls/qvGridColumn.h"
#include "controls/qvGridDataController.h"
#include "controls/qvGridExport.h"
#include "controls/qvGridHelpers.h"
#include "windows/qvHelp.h"
#include "controls/qvListColumns.h"
#include "values/qvDateUtils.h"
#include "printing/qvGridPrintColumns.h"
#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "qvFBaseForm_CashFlow.h"
#include "qvFBaseForm_VoucherPost_Info.h"
#include "qvMessageDlg.h"
#include "qvSysLog.h"
#include "qvVoucherListActions.h"
#include "qvVoucherPostFun.h"
#include "qvVoucherPostTexts.h"
#include "qvVoucherSetPosting.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// Messages to the main window. The first parameter carries the bill type, the second the voucher's
// FID, or 0 where there is none. The numbers must agree with those the main window handles.
constexpr quint32 kNewRecord = 1041, kEditRecord = 1036, kDisplayRecord = 1040, kCloseMe = 1035;

// The object name is the member's own name, so the button can be found by it. The button belongs
// to the parent widget and is destroyed with it.
QPushButton* toolButton(QWidget* parent, QHBoxLayout* bar, const char* name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QLatin1String(name));
  bar->addWidget(b);
  return b;
}

// No is the default button, so a stray Enter does not delete or unpost anything.
bool ask(const QString& text) { return MessageDlg(text, mtWarning, mbYesNo, mbNo) == mrYes; }
void warn(const QString& text) { MessageDlg(text, mtWarning, mbOK); }
}  // namespace

// Builds the controls and their connections only; no voucher is read yet. Without a data module
// the query is created with no connection.
TFBaseForm_VoucherBillList::TFBaseForm_VoucherBillList(QWidget* owner, HWND parentHandle)
    : TFBaseForm(owner, parentHandle), qryList(std::make_unique<TqvQuery>(qvDMBase ? qvDMBase->UniConnection1 : nullptr)) {
  setWindowTitle(QStringLiteral("凭证管理"));
  auto* layout = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  advBtn_Add = toolButton(this, bar, "advBtn_Add", QStringLiteral("  新增  "));
  advBtn_AddRed = toolButton(this, bar, "advBtn_AddRed", QStringLiteral("新增退货"));
  advBtn_Edit = toolButton(this, bar, "advBtn_Edit", QStringLiteral("修改"));
  advBtn_Display = toolButton(this, bar, "advBtn_Display", QStringLiteral("查看"));
  advBtn_Del = toolButton(this, bar, "advBtn_Del", QStringLiteral("删除"));
  advBtn_Check = toolButton(this, bar, "advBtn_Check", QStringLiteral("审核"));
  advBtn_UnCheck = toolButton(this, bar, "advBtn_UnCheck", QStringLiteral("反审核"));
  AdvBtn_Post = toolButton(this, bar, "AdvBtn_Post", QStringLiteral("更多功能"));
  advBtn_Print = toolButton(this, bar, "advBtn_Print", QStringLiteral("打印"));
  advBtn_Preview = toolButton(this, bar, "advBtn_Preview", QStringLiteral("预览"));
  advBtn_ExportOut = toolButton(this, bar, "advBtn_ExportOut", QStringLiteral("导出"));
  advBtn_Refresh = toolButton(this, bar, "advBtn_Refresh", QStringLiteral("刷新"));
  advBtn_CashFlow = toolButton(this, bar, "advBtn_CashFlow", QStringLiteral("现金流量"));
  advbtn_Video = toolButton(this, bar, "advbtn_Video", QStringLiteral("视频帮助"));
  advbtn_Help = toolButton(this, bar, "advbtn_Help", QStringLiteral("帮助"));
  advBtn_Close = toolButton(this, bar, "advBtn_Close", QStringLiteral("退出"));
  bar->addStretch();
  auto* menu = new QMenu(this);
  actBatchCheck = menu->addAction(QStringLiteral("成批审核"));
  actBatchUnCheck = menu->addAction(QStringLiteral("成批反审核"));
  menu->addSeparator();
  actPost = menu->addAction(QStringLiteral("过帐"));
  actPostAll = menu->addAction(QStringLiteral("全部过帐"));
  actUnPost = menu->addAction(QStringLiteral("反过帐"));
  actUnPostAll = menu->addAction(QStringLiteral("全部反过帐"));
  menu->addSeparator();
  actRenumber = menu->addAction(QStringLiteral("凭证整理"));
  // With a menu set, pressing the button opens the menu, so it has no click handler of its own;
  // the actions are connected one by one below.
  AdvBtn_Post->setMenu(menu);
  layout->addLayout(bar);

  auto* search = new QHBoxLayout;
  // The members are filled by position, so their order here must be the order in which Controls()
  // returns them.
  std::tie(lblCaption, cbbCheck, edt_Find, cxComboBox1, dtp_Begin, dtp_End, btn_Find) =
      AddCheckedFindPanel(this, search, QStringLiteral("凭证管理")).Controls();
  layout->addLayout(search);

  GTVList = new TqvGridView(this);
  GTVList->setObjectName(QStringLiteral("GTVList"));
  GTVList->SetEditing(false);
  layout->addWidget(GTVList);

  connect(advBtn_Add, &QPushButton::clicked, this, [this] { AddClick(); });
  connect(advBtn_Edit, &QPushButton::clicked, this, [this] { EditClick(); });
  connect(advBtn_Display, &QPushButton::clicked, this, [this] { DisplayClick(); });
  connect(advBtn_Del, &QPushButton::clicked, this, [this] { DeleteClick(); });
  connect(advBtn_Check, &QPushButton::clicked, this, [this] { CheckClick(); });
  connect(advBtn_UnCheck, &QPushButton::clicked, this, [this] { UnCheckClick(); });
  connect(advBtn_Print, &QPushButton::clicked, this, [this] { PrintClick(1); });
  connect(advBtn_Preview, &QPushButton::clicked, this, [this] { PrintClick(2); });
  connect(advBtn_ExportOut, &QPushButton::clicked, this, [this] { ExportClick(); });
  connect(advBtn_Refresh, &QPushButton::clicked, this, [this] { Refresh(); });
  connect(advBtn_CashFlow, &QPushButton::clicked, this, [this] { CashFlowClick(); });
  connect(advbtn_Help, &QPushButton::clicked, this, [] { ShowHelp(QStringLiteral("目录")); });
  connect(advbtn_Video, &QPushButton::clicked, this, [] {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + QStringLiteral("/Video/凭证管理.html")));
  });
  connect(advBtn_Close, &QPushButton::clicked, this, [this] { CloseClick(); });
  connect(actBatchCheck, &QAction::triggered, this, [this] { BatchCheckClick(); });
  connect(actBatchUnCheck, &QAction::triggered, this, [this] { BatchUnCheckClick(); });
  connect(actPost, &QAction::triggered, this, [this] { PostClick(); });
  connect(actPostAll, &QAction::triggered, this, [this] { PostAllClick(); });
  connect(actUnPost, &QAction::triggered, this, [this] { UnPostClick(); });
  connect(actUnPostAll, &QAction::triggered, this, [this] { UnPostAllClick(); });
  connect(actRenumber, &QAction::triggered, this, [this] { RenumberClick(); });
  connect(btn_Find, &QPushButton::clicked, this, [this] { btn_FindClick(); });
  // A change of the checked filter searches at once, but not before the first load has set up the
  // period and the columns.
  connect(cbbCheck, &QComboBox::currentIndexChanged, this, [this] {
    if (m_initialised) btn_FindClick();
  });
  connect(cxComboBox1, &QComboBox::currentIndexChanged, this, [this] { cxComboBox1Change(); });
  // A voucher covers several rows, and moving the focus changes the colour of all of them, not
  // just of the two rows involved. The decorations are therefore drawn again after iSelectFID is
  // set.
  connect(GTVList, &TqvGridView::FocusedRecordChanged, this, [this] {
    iSelectFID = FocusedVoucherID() > 0 ? FocusedVoucherID() : -1;
    SetToolButtonsState();
    GTVList->refreshDecorations();
  });
  connect(GTVList, &TqvGridView::CellDblClick, this, [this] { openFocused(); });
  // Enter in the grid opens the voucher as a double click does.
  GTVList->Table()->installEventFilter(this);
  new TqvRereadOnActivate(this, [this] { Refresh(); });
  // The focused voucher's rows navy on white; negative amounts red.
  GTVList->SetCellColours([this](int record, const TqvGridColumn*) {
    TqvCellColours colours;
    TqvGridDataController* rows = GTVList->DataController();
    // The focused voucher is tested first, so a negative amount in it stays white on navy instead
    // of turning red. The test for an id above 0 keeps rows from being marked while nothing is
    // selected, when iSelectFID is -1.
    if (rows->Value(record, QStringLiteral("FID")).toInt() == iSelectFID && iSelectFID > 0) {
      colours.Background = QColor(Qt::darkBlue);
      colours.Foreground = QColor(Qt::white);
    } else if (TqvDecimal::fromVariant(rows->Value(record, QStringLiteral("FDebitAmount"))).isNegative() ||
               TqvDecimal::fromVariant(rows->Value(record, QStringLiteral("FCreditAmount"))).isNegative()) {
      colours.Foreground = QColor(Qt::red);
    }
    return colours;
  });
}

TFBaseForm_VoucherBillList::~TFBaseForm_VoucherBillList() = default;

// A window can be shown many times; the flag makes the set-up run only the first time.
void TFBaseForm_VoucherBillList::showEvent(QShowEvent* event) {
  TFBaseForm::showEvent(event);
  if (!m_initialised) InitVoucherList();
}

// The period and the columns must be in place before the statement is built and the grid loaded,
// and the buttons come after the load because they follow the focused row. The flag is set first,
// so that another show event cannot start this again.
void TFBaseForm_VoucherBillList::InitVoucherList() {
  m_initialised = true;
  iSelectFID = -1;
  // The open accounting month, where the vouchers being entered are; the calendar month only
  // when the books have none.
  const QDate month = LoadPostPeriod() ? QDate(PostYear, PostMonth, 1) : QDate::currentDate();
  // With the books open at period 10 of 2026 the list starts at October 1 and ends at October 31,
  // whatever today's date is.
  dtp_Begin->SetDate(MonthFirstDay(month));
  dtp_End->SetDate(MonthLastDay(month));
  advBtn_AddRed->hide();
  lblCaption->setText(QStringLiteral("凭证管理"));
  SetListColumns(GTVList, FBillTypeID);
  SetListSummary(GTVList, FBillTypeID);
  // "2026.10" is the year and its tenth period, shown, printed and exported as it stands.
  if (TqvGridColumn* period = GTVList->ColumnByName(QStringLiteral("FYearPeriod"))) period->SetKeepsText(true);
  buildVoucherListSQL();
  openList();
  SetToolButtonsState();
  // The voucher list has no right name: every button stays as it is.
  SetCheckBoxColumn(GTVList, QStringLiteral("FIsChecked"), 1);
  WriteSysLog(QStringLiteral("打开操作"), windowTitle());
}

// Gives one row per voucher line, with the header's fields repeated on each. The joins are LEFT
// joins, so a voucher without lines, or with a deleted account or user, still appears. Names are
// wrapped in IFNULL because CONCAT gives NULL as soon as one part is NULL. Zero amounts become
// NULL so that their cells stay empty.
void TFBaseForm_VoucherBillList::buildVoucherListSQL() {
  FormTableSQL = QStringLiteral(
      "SELECT T1.FID, T1.FDate, T1.FYear, T1.FPeriod AS Fperiod, T1.FVoucherTypeID, T1.FNumber AS Fnumber, "
      "CONCAT(T1.FYear,'.',T1.FPeriod) AS FYearPeriod, CONCAT(IFNULL(VT.FName,'记'),' - ',T1.FNumber) AS FVoucherNumber, "
      "T1.FNote AS Fnote, T1.FAttachmentNumber, T1.FSID, T1.FListCount, T1.FBillerID, T1.FBillDate, T1.FCheckerID, "
      "IFNULL(T1.FIsChecked,0) AS FIsChecked, T1.FCheckerDate, T1.FPostID, IFNULL(T1.FIsPost,0) AS FIsPost, T1.FPostDate, "
      "T1.FApproveID, T1.FFromBillTypeID, T1.FFromBillID, T1.FFromBillNo, VT.FName AS FVoucherTypeName, "
      "U1.FName AS FBillerName, U2.FName AS FCheckerName, U3.FName AS FPostName, T11.FID AS FListID, T11.FSID AS FListSID, "
      "T11.FNote AS FNoteName, T11.FAccountID, T12.FNo AS FAccountNo, CONCAT(IFNULL(T12.FFullName,''),"
      "IF(IFNULL(T11.FCustomerID,0)<>0,CONCAT('/',IFNULL(C1.FNo,''),' - ',IFNULL(C1.FName,'')),''),"
      "IF(IFNULL(T11.FSupplierID,0)<>0,CONCAT('/',IFNULL(C2.FNo,''),' - ',IFNULL(C2.FName,'')),''),"
      "IF(IFNULL(T11.FDeptID,0)<>0,CONCAT('/',IFNULL(D.FNo,''),' - ',IFNULL(D.FName,'')),''),"
      "IF(IFNULL(T11.FEmployeeID,0)<>0,CONCAT('/',IFNULL(E.FNo,''),' - ',IFNULL(E.FName,'')),'')) AS FAccountName, "
      "IF(IFNULL(T11.FDebitAmount,0)=0,NULL,T11.FDebitAmount) AS FDebitAmount, "
      "IF(IFNULL(T11.FCreditAmount,0)=0,NULL,T11.FCreditAmount) AS FCreditAmount "
      "FROM t_VoucherForm T1 LEFT JOIN t_VoucherType VT ON VT.FID=T1.FVoucherTypeID "
      "LEFT JOIN t_comUser U1 ON U1.FID=T1.FBillerID LEFT JOIN t_comUser U2 ON U2.FID=T1.FCheckerID "
      "LEFT JOIN t_comUser U3 ON U3.FID=T1.FPostID LEFT JOIN t_VoucherList T11 ON T11.FFormID=T1.FID "
      "LEFT JOIN t_VoucherAccount T12 ON T12.FID=T11.FAccountID LEFT JOIN t_comClient C1 ON C1.FID=T11.FCustomerID "
      "LEFT JOIN t_comClient C2 ON C2.FID=T11.FSupplierID LEFT JOIN t_comDepartment D ON D.FID=T11.FDeptID "
      "LEFT JOIN t_comEmployee E ON E.FID=T11.FEmployeeID WHERE 1=1");
  // The enabled state of the date field is the switch for the period condition, here and in
  // ListParams; the two must agree, or a placeholder would have no value. The end is exclusive.
  if (dtp_Begin->isEnabled()) FormTableSQL += QStringLiteral(" AND T1.FDate>=:begin AND T1.FDate<:end");
  // FormFindText starts with AND when it is not empty, which is why the statement ends in WHERE
  // 1=1. Sorting by the line's FSID last keeps the lines of a voucher in their own order.
  FormTableSQL += FormFindText + QStringLiteral(" ORDER BY T1.FDate, T1.FYear, T1.FPeriod, T1.FNumber, T11.FSID");
}

// Supplies the values for the placeholders that buildVoucherListSQL and btn_FindClick put into the
// statement. A name changed there must be changed here as well.
TqvParams TFBaseForm_VoucherBillList::ListParams() const {
  TqvParams params;
  if (dtp_Begin->isEnabled()) {
    params.append({QStringLiteral("begin"), dtp_Begin->Date()});
    // One day is added because the condition is "before the end": for October 31 it is bound as
    // November 1, so a voucher dated on the 31st with a time of day is still found.
    params.append({QStringLiteral("end"), dtp_End->Date().addDays(1)});
  }
  // Upper case, since the statement compares it with UPPER() of the note and of the account name.
  const QString text = edt_Find->Text().trimmed().toUpper();
  if (!text.isEmpty())
    for (const char* name : {"find1", "find2", "find3"}) params.append({QLatin1String(name), text});
  return params;
}

// Runs the statement last built. The values are kept in FormTableParams beside FormTableSQL, so
// that a report prints the same selection as the grid. A failed read is logged here and not passed
// on to the caller.
void TFBaseForm_VoucherBillList::openList() {
  qryList->SetSQL(FormTableSQL);
  FormTableParams = ListParams();
  for (const auto& [name, value] : FormTableParams) qryList->SetParam(name, value);
  try {
    qryList->Open();
  } catch (const std::exception& e) {
    LogPostingFailure(QStringLiteral("凭证管理"), QString::fromUtf8(e.what()));
  }
  GTVList->DataController()->LoadFromDataSet(*qryList);
  iSelectFID = FocusedVoucherID() > 0 ? FocusedVoucherID() : -1;
}

// Rebuilds the find conditions from nothing each time. The text is looked for anywhere in the
// line's note or the account's full name, but must equal the voucher number: 12 finds number 12,
// not 112.
void TFBaseForm_VoucherBillList::btn_FindClick() {
  FormFindText.clear();
  // The search text is a bound value, never statement text.
  if (!edt_Find->Text().trimmed().isEmpty())
    FormFindText += QStringLiteral(" AND (UPPER(T11.FNote) LIKE CONCAT('%',:find1,'%') OR CAST(T1.FNumber AS CHAR)=:find2 OR "
                                   "UPPER(T12.FFullName) LIKE CONCAT('%',:find3,'%'))");
  if (cbbCheck->ItemIndex() == 1) FormFindText += QStringLiteral(" AND T1.FIsChecked=1");
  // A voucher whose FIsChecked is NULL counts as unchecked, as it does in the list's own column.
  // Any other choice adds no condition and shows both kinds.
  if (cbbCheck->ItemIndex() == 2) FormFindText += QStringLiteral(" AND IFNULL(T1.FIsChecked,0)=0");
  buildVoucherListSQL();
  openList();
  SetToolButtonsState();
}

// Sets the date fields to the chosen period. It does not load the list itself; the dates are used
// when the statement is next built.
void TFBaseForm_VoucherBillList::cxComboBox1Change() {
  const int choice = cxComboBox1->ItemIndex();
  dtp_Begin->setEnabled(choice != 4);  // 全部: no period condition
  dtp_End->setEnabled(choice != 4);
  SetPeriodDates(choice, dtp_Begin, dtp_End);
}

// Reads the list again and puts the focus back. The row and the voucher are both noted before the
// load, since the load replaces the rows.
void TFBaseForm_VoucherBillList::Refresh() {
  ListBookMark = GTVList->FocusedRecordIndex();
  const int voucher = FocusedVoucherID();
  TqvWaitCursor wait;
  buildVoucherListSQL();
  openList();
  const TqvGridDataController* lines = GTVList->DataController();
  const int rows = lines->RecordCount();
  if (ListBookMark >= 0 && rows > 0) {
    // The same line when it stayed in its place, else the focused voucher's first line wherever
    // the re-read put it.
    int at = qMin(ListBookMark, rows - 1);
    // With the focus on row 7 and only 5 rows left, the place is first cut to row 4. If another
    // voucher stands there, the old one's first line is looked up; if that voucher is gone, the
    // cut place stays.
    if (voucher > 0 && lines->Value(at, QStringLiteral("FID")).toInt() != voucher)
      for (int r = 0; r < rows; ++r)
        if (lines->Value(r, QStringLiteral("FID")).toInt() == voucher) {
          at = r;
          break;
        }
    GTVList->SetFocusedRecordIndex(at);
  }
  // Taken again, because openList set it from wherever the focus stood before it was put back.
  iSelectFID = FocusedVoucherID() > 0 ? FocusedVoucherID() : -1;
  SetToolButtonsState();
}

void TFBaseForm_VoucherBillList::SetCursorFocus() {
  setFocus();
  Refresh();
}

// Returns 0 when no row is focused or the focused index lies outside the loaded rows. Callers
// treat any id that is not above 0 as nothing to act on.
int TFBaseForm_VoucherBillList::FocusedVoucherID() const {
  const int row = GTVList->FocusedRecordIndex();
  if (row < 0 || row >= GTVList->DataController()->RecordCount()) return 0;
  return GTVList->DataController()->Value(row, QStringLiteral("FID")).toInt();
}

QString TFBaseForm_VoucherBillList::focusedNumber() const {
  const int row = GTVList->FocusedRecordIndex();
  return row < 0 ? QString() : GTVList->DataController()->Value(row, QStringLiteral("FVoucherNumber")).toString();
}

// A checked voucher can be viewed and unchecked; an unchecked one can be edited, deleted and
// checked. With an empty list or no focused row the buttons keep their last state. openFocused
// also relies on this, as it looks at the edit button to choose how to open.
void TFBaseForm_VoucherBillList::SetToolButtonsState() {
  const int row = GTVList->FocusedRecordIndex();
  if (GTVList->DataController()->RecordCount() == 0 || row < 0) return;
  const bool checked = GTVList->DataController()->Value(row, QStringLiteral("FIsChecked")).toString() == QLatin1String("1");
  advBtn_Edit->setEnabled(!checked);
  advBtn_Del->setEnabled(!checked);
  advBtn_Check->setEnabled(!checked);
  advBtn_Display->setEnabled(checked);
  advBtn_UnCheck->setEnabled(checked);
}

// Each voucher appears once, in the order of the grid, though it has a row for every line: rows
// with ids 5, 5, 8 give 5, 8. Only vouchers that passed the current filter are included, so batch
// work never goes beyond what is shown.
QList<int> TFBaseForm_VoucherBillList::CollectShownVoucherIDs() const {
  QList<int> ids;
  TqvGridDataController* rows = GTVList->DataController();
  for (int r = 0; r < rows->RecordCount(); ++r) {
    const int id = rows->Value(r, QStringLiteral("FID")).toInt();
    if (id > 0 && !ids.contains(id)) ids << id;
  }
  return ids;
}

void TFBaseForm_VoucherBillList::AddClick() { SendMessage(FMainHandle, kNewRecord, FBillTypeID, 0); }
// Only visibility is tested here. Callers that do not come from the button, such as the double
// click and Ctrl+E, look at its enabled state first.
void TFBaseForm_VoucherBillList::EditClick() {
  if (FocusedVoucherID() > 0 && advBtn_Edit->isVisible()) SendMessage(FMainHandle, kEditRecord, FBillTypeID, FocusedVoucherID());
}
void TFBaseForm_VoucherBillList::DisplayClick() {
  if (FocusedVoucherID() > 0 && advBtn_Display->isVisible())
    SendMessage(FMainHandle, kDisplayRecord, FBillTypeID, FocusedVoucherID());
}
// Posted rather than sent: the message waits in the queue, so this handler has returned before the
// main window acts on it.
void TFBaseForm_VoucherBillList::CloseClick() { PostMessage(FMainHandle, kCloseMe, FBillTypeID, 0); }

// The button's state is tested because Ctrl+D also leads here, and a checked voucher has the
// button disabled.
void TFBaseForm_VoucherBillList::DeleteClick() {
  const int id = FocusedVoucherID();
  if (id <= 0 || !advBtn_Del->isVisible() || !advBtn_Del->isEnabled()) return;
  if (!ask(QStringLiteral("确定要删除所选单据?"))) return;
  const QString answer = DeleteListVoucher(*qvDMBase->UniConnection1, id);
  // An empty answer means the voucher was deleted. The failure text is recognised by comparison
  // and shown as an error, while other answers are warnings, so the literal must stay the same as
  // the one DeleteListVoucher returns.
  if (answer == QLatin1String("删除数据失败,请重试")) MessageDlg(answer, mtError, mbOK);
  else if (!answer.isEmpty()) warn(answer);
  Refresh();
}

// Shared by checking and unchecking. The action returns an empty text on success and otherwise the
// reason to show. The list is read again in both cases, since a refusal may mean that the voucher
// has changed since it was loaded.
void TFBaseForm_VoucherBillList::runOnFocused(QPushButton* button, QString (*action)(TqvConnection&, int)) {
  const int id = FocusedVoucherID();
  if (id <= 0 || !button->isVisible()) return;
  const QString answer = action(*qvDMBase->UniConnection1, id);
  if (!answer.isEmpty()) warn(answer);
  Refresh();
}

void TFBaseForm_VoucherBillList::CheckClick() { runOnFocused(advBtn_Check, &CheckListVoucher); }
void TFBaseForm_VoucherBillList::UnCheckClick() { runOnFocused(advBtn_UnCheck, &UncheckListVoucher); }

void TFBaseForm_VoucherBillList::BatchCheckClick() {
  // The ids are those of all shown vouchers, checked or not; their state is not looked at here
  // before they are handed over.
  const QList<int> ids = CollectShownVoucherIDs();
  if (ids.isEmpty() || !ask(QStringLiteral("确定要成批审核当前显示的未审核的凭证吗?"))) return;
  if (!BatchCheckVouchers(*qvDMBase->UniConnection1, ids)) warn(QStringLiteral("成批审核凭证失败"));
  Refresh();
}

void TFBaseForm_VoucherBillList::BatchUnCheckClick() {
  const QList<int> ids = CollectShownVoucherIDs();
  if (ids.isEmpty() || !ask(QStringLiteral("确定要成批反审核当前显示的已审核的凭证吗?"))) return;
  if (!BatchUncheckVouchers(*qvDMBase->UniConnection1, ids)) warn(QStringLiteral("成批反审核凭证失败"));
  Refresh();
}

// Posts (mode 1) or unposts (mode 0) the focused voucher. A failure of the run as a whole is
// reported first and ends the method; after that the answer speaks about this one voucher.
void TFBaseForm_VoucherBillList::postOne(int mode) {
  const int id = FocusedVoucherID();
  if (id <= 0) return;
  // Taken before the run, because the refresh below may move the focus to another voucher and the
  // message must name the one handled.
  const QString number = focusedNumber();
  TqvVoucherPosting posting(*qvDMBase->UniConnection1, mode);
  const int answer = PostListVouchers(*qvDMBase->UniConnection1, posting, {id});
  if (answer == PostDone) Refresh();
  const bool post = mode == 1;
  const QString runFailure = PostRunFailureText(answer, mode);
  if (!runFailure.isEmpty()) {
    warn(runFailure);
    return;
  }
  switch (answer) {
    case PostDone:
      MessageDlg(number + (post ? QStringLiteral(" 过帐成功") : QStringLiteral(" 反过帐成功")), mtInformation, mbOK);
      break;
    case PostUnchecked:
      warn(number + (post ? QStringLiteral(" 未审核,不能进行过帐") : QStringLiteral(" 未审核,不能进行反过帐")));
      break;
    case PostNotInPeriod:
      warn(number + (post ? QStringLiteral(" 不是本期的凭证,不能进行过帐") : QStringLiteral(" 不是本期的凭证,不能进行反过帐")));
      break;
    // The same answer has opposite meanings: when posting, the voucher is already posted; when
    // unposting, it is not posted.
    case PostWrongState:
      warn(number + (post ? QStringLiteral(" 已过帐,不能重复过帐") : QStringLiteral(" 已未过帐,不能进行反过帐")));
      break;
    case PostClosed:
      warn(number + QStringLiteral(" 已经结帐,不能进行反过帐"));
      break;
    default:
      // The voucher failed for its own reason, which its result row names.
      warn(number + QStringLiteral(" ") +
           (posting.Results().isEmpty() ? (post ? QStringLiteral("过帐失败") : QStringLiteral("反过帐失败"))
                                        : posting.Results().last().info));
      break;
  }
}

void TFBaseForm_VoucherBillList::PostClick() { postOne(1); }
void TFBaseForm_VoucherBillList::UnPostClick() { postOne(0); }

// 全部过帐 (no question) and 全部反过帐: one set-based run over the shown vouchers, then the result window;
// a run that handled nothing or was rolled back says so instead.
void TFBaseForm_VoucherBillList::postShown(int mode) {
  // Nothing shown means nothing to do, and no question is asked about an empty list.
  const QList<int> ids = CollectShownVoucherIDs();
  if (ids.isEmpty()) return;
  if (mode == 0 && !ask(QStringLiteral("确定要将当前显示的所有本期已过帐的凭证进行反过帐吗?"))) return;
  TqvSetPosting posting(*qvDMBase->UniConnection1, mode);
  // The vouchers must be given to the object before RunSetPosting; its results are read from the
  // same object afterwards.
  posting.ForVouchers(ids);
  const QString runFailure = PostRunFailureText(RunSetPosting(*qvDMBase->UniConnection1, posting), mode);
  // The list is read again before any message or result window, so what stands behind it already
  // shows the state after the run.
  Refresh();
  if (!runFailure.isEmpty()) {
    warn(runFailure);
    return;
  }
  ShowPostInfo(mode == 1 ? QStringLiteral("凭证过帐结果") : QStringLiteral("凭证反过帐结果"), PostInfoHeader(PostYear, PostMonth) +
                                                (mode == 1 ? PostResultLines(posting.Results()) : UnpostResultLines(posting.Results())));
}

void TFBaseForm_VoucherBillList::PostAllClick() { postShown(1); }
void TFBaseForm_VoucherBillList::UnPostAllClick() { postShown(0); }

// Closes gaps in the voucher numbers of the open month. The period is read afresh, and without it
// nothing is renumbered.
void TFBaseForm_VoucherBillList::RenumberClick() {
  if (!LoadPostPeriod()) {
    warn(QStringLiteral("未能读取当前会计期间(FVoucherAccDate),不能进行凭证整理"));
    return;
  }
  // Copies, so that the month named in the question is the month passed to the run.
  const int year = PostYear, month = PostMonth;
  if (!ask(QStringLiteral("凭证整理适用于存在凭证断号,需要系统自动进行凭证号的连续\n排序的情况.已审核,已过帐,已结帐的凭证不参与凭证整理。\n\n\n"
                          "确定要对") + QString::number(year) + QStringLiteral("年度第") + QString::number(month) +
           QStringLiteral("期 进行凭证整理吗?")))
    return;
  const int count = RenumberOpenMonth(*qvDMBase->UniConnection1, year, month);
  // Only a negative count is a failure; 0 means that no voucher was handled.
  if (count < 0) {
    warn(QStringLiteral("凭证整理失败,凭证号没有改变"));
    return;
  }
  MessageDlg(QStringLiteral("凭证整理完成,共整理凭证[") + QString::number(count) + QStringLiteral("]张"), mtInformation, mbOK);
}

// Opens the cash-flow assignment of a stored voucher. C counts its cash and bank lines, O its
// other lines, and both must be present, as in the check made when saving: two bank lines give C 2
// and O 0, and nothing opens. A line whose account is not found counts as other.
void TFBaseForm_VoucherBillList::CashFlowClick() {
  const int id = FocusedVoucherID();
  if (id <= 0) return;
  TqvQuery q(qvDMBase->UniConnection1);
  if (OpenQuery(&q, QStringLiteral("SELECT SUM(IF(IFNULL(A.FIsCash,0)=1 OR IFNULL(A.FIsBank,0)=1,1,0)) AS C, "
                                   "SUM(IF(IFNULL(A.FIsCash,0)=1 OR IFNULL(A.FIsBank,0)=1,0,1)) AS O, "
                                   "MAX(IFNULL(F.FIsChecked,0)) AS K FROM t_VoucherList L JOIN t_VoucherForm F ON F.FID=L.FFormID "
                                   "LEFT JOIN t_voucheraccount A ON A.FID=L.FAccountID WHERE L.FFormID=:id"),
                {{QStringLiteral("id"), id}}) <= 0 ||
      q.FieldByName(QStringLiteral("C")).AsInteger() == 0 || q.FieldByName(QStringLiteral("O")).AsInteger() == 0)
    return;
  // The last argument tells the window whether the voucher is checked.
  TFBaseForm_CashFlow::EditStoredAssignment(this, id, q.FieldByName(QStringLiteral("K")).AsInteger() == 1);
}

// Does the export without asking anything; the system log gets an entry only when the file was
// written.
bool TFBaseForm_VoucherBillList::ExportTo(const QString& fileName) {
  if (!ExportGridToXlsx(GTVList, fileName)) return false;
  WriteSysLog(QStringLiteral("导出操作"), windowTitle());
  return true;
}

void TFBaseForm_VoucherBillList::ExportClick() {
  if (!advBtn_ExportOut->isVisible()) return;
  const QString file = AskSaveFileName(this, windowTitle() + QStringLiteral(".xlsx"),
                                       QStringLiteral("Microsoft Office Excel文件(*.xlsx)"), QStringLiteral(".xlsx"));
  // An empty name means the user left the dialog without choosing a file.
  if (file.isEmpty()) return;
  if (!ExportTo(file)) warn(QStringLiteral("导出失败"));
  else SayExportedTo(file);
}

// Hands the report the statement and the values of the list with the grid's columns, so that print
// and preview follow the filter and the layout on screen. The designated initialisers must keep
// the order in which the fields are declared.
TqvBillReportArgs TFBaseForm_VoucherBillList::ListReportArgs(int printOrPreview) const {
  return {.MainHandle = FMainHandle, .BillTypeID = FBillTypeID, .PrintOrPreview = printOrPreview, .BillList = true, .SQL = FormTableSQL,
          .SQLParams = FormTableParams, .Columns = GridPrintColumns(GTVList)};
}

void TFBaseForm_VoucherBillList::PrintClick(int printOrPreview) {
  // The shortcuts Ctrl+P and Ctrl+L also come here, so a hidden button must block them too.
  if (!(printOrPreview == 1 ? advBtn_Print : advBtn_Preview)->isVisible()) return;
  ShowBillReport(ListReportArgs(printOrPreview));
  WriteSysLog(printOrPreview == 1 ? QStringLiteral("打印操作") : QStringLiteral("预览操作"), windowTitle());
}

// The edit button is enabled for an unchecked voucher, which opens for editing; a checked one
// opens for viewing.
void TFBaseForm_VoucherBillList::openFocused() {
  if (advBtn_Edit->isEnabled()) EditClick();
  else DisplayClick();
}

// Both the main Enter key and the one on the number pad are caught. Returning true keeps the key
// from the grid, which would otherwise handle it as well.
bool TFBaseForm_VoucherBillList::eventFilter(QObject* watched, QEvent* event) {
  if (watched == GTVList->Table() && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      openFocused();
      return true;
    }
  }
  return TFBaseForm::eventFilter(watched, event);
}

// F1 and F5 work with any modifier, the letters only with Ctrl. Handled keys return at once, and
// the rest go to the base form.
void TFBaseForm_VoucherBillList::keyPressEvent(QKeyEvent* event) {
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  switch (event->key()) {
    case Qt::Key_F1: ShowHelp(QStringLiteral("目录")); return;
    case Qt::Key_F5: Refresh(); return;
    default: break;
  }
  if (ctrl) {
    switch (event->key()) {
      case Qt::Key_Q: CloseClick(); return;
      case Qt::Key_N: AddClick(); return;
      // The enabled state is tested here and for Ctrl+F because EditClick and DisplayClick look
      // only at visibility. DeleteClick tests both itself.
      case Qt::Key_E: if (advBtn_Edit->isEnabled()) EditClick(); return;
      case Qt::Key_D: DeleteClick(); return;
      case Qt::Key_P: PrintClick(1); return;
      case Qt::Key_L: PrintClick(2); return;
      case Qt::Key_F: if (advBtn_Display->isEnabled()) DisplayClick(); return;
      case Qt::Key_O: ExportClick(); return;
      default: break;
    }
  }
  TFBaseForm::keyPressEvent(event);
}
