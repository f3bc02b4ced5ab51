/*
 * Lets the user rename the custom captions of products, customers and suppliers, and rename,
 * reorder, show or hide document and report columns. Each type chosen in the tree is copied from
 * t_comFieldName into tmp_form and tmp_list, edited on screen, and put back into those tables when
 * the tree moves on. Only btnSaveClick writes to t_comFieldName: the temporary rows marked
 * FIsChange and the changed base-data captions, in one transaction. A "type;field" hint ties an
 * edit to its row; an edit without one is neither checked nor saved.
 */
#include "windows/qvFBaseForm_SetDefined.h"

#include "controls/qvGridDataController.h"
#include "controls/qvGridHelpers.h"
#include "controls/qvGridView.h"
#include "qvBillType.h"
#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "qvMessageDlg.h"

#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
const char* const kTextHint = "TextHint";  // "type;field" of the row an edit is bound to

// Empty for an edit that was never bound or whose binding act_getBillForm has cleared.
QString textHint(const QWidget* edit) { return edit->property(kTextHint).toString(); }

// Runs one statement of the write-back; a refusal fails the whole save.
void mustExec(TqvQuery* query, const QString& sql, const TqvParams& params) {
  // The exception leaves btnSaveClick's try block before commit() is reached.
  if (!ExecQuery(query, sql, params)) throw EDatabaseError(QStringLiteral("statement failed: ") + sql);
}

// Read as text, so that flags such as R_FIsSystem can be compared with "1" whether the cell holds
// a number or a string.
QString gridText(const TqvGridView* view, int row, const char* column) {
  return view->DataController()->Value(row, QString::fromLatin1(column)).toString();
}
}  // namespace

TFBaseForm_SetDefined::TFBaseForm_SetDefined(QWidget* owner) : TFBaseForm(owner) {
  setObjectName(QStringLiteral("FBaseForm_SetDefined"));
  setWindowTitle(QStringLiteral("自定义设置"));
  resize(860, 520);
  auto* root = new QVBoxLayout(this);
  pg_defined = new QTabWidget(this);
  pg_defined->setObjectName(QStringLiteral("pg_defined"));
  root->addWidget(pg_defined, 1);

  // Base-data captions.
  tab_com = new QWidget(pg_defined);
  tab_com->setObjectName(QStringLiteral("tab_com"));
  auto* comLayout = new QHBoxLayout(tab_com);
  // The customer and supplier groups use the same field names; only the prefix in the edit's name
  // keeps them apart.
  struct Group {
    QGroupBox** box;
    const char* name;
    const char* title;
    const char* prefix;
    const char* field;
    const char* hint;
  } groups[] = {{&gb_p, "gb_p", "商品自定义", "p", "FProductDefined", "商品自定义"},
                {&gb_c, "gb_c", "客户自定义", "c", "FClientUserDefined", "客户自定义"},
                {&gb_s, "gb_s", "供应商自定义", "s", "FClientUserDefined", "供应商自定义"}};
  for (const Group& g : groups) {
    *g.box = new QGroupBox(QString::fromUtf8(g.title), tab_com);
    (*g.box)->setObjectName(QString::fromLatin1(g.name));
    auto* box = new QVBoxLayout(*g.box);
    for (int i = 1; i <= 3; ++i) {
      auto* edit = new QLineEdit(*g.box);
      // Gives names such as "p_FProductDefined1". act_GetCom finds the edit by prefix, "_" and
      // FFieldName, so this pattern must stay in step with the field names in the table.
      edit->setObjectName(QStringLiteral("%1_%2%3").arg(QString::fromLatin1(g.prefix), QString::fromLatin1(g.field)).arg(i));
      edit->setToolTip(QString::fromUtf8(g.hint) + QString::number(i));
      edit->installEventFilter(this);
      // textEdited comes from typing, not from setText. Once the user has typed again, an earlier
      // message no longer counts, and a blank caption is reported anew.
      connect(edit, &QLineEdit::textEdited, this, [this] { m_abortShown = false; });
      box->addWidget(edit);
    }
    comLayout->addWidget(*g.box);
  }
  pg_defined->addTab(tab_com, QStringLiteral("  基础资料自定义  "));

  // Document captions and columns.
  tab_bill = new QWidget(pg_defined);
  tab_bill->setObjectName(QStringLiteral("tab_bill"));
  auto* billLayout = new QHBoxLayout(tab_bill);
  dbtree = new QTreeWidget(tab_bill);
  dbtree->setObjectName(QStringLiteral("dbtree"));
  dbtree->setHeaderHidden(true);
  billLayout->addWidget(dbtree);
  auto* right = new QVBoxLayout();
  billLayout->addLayout(right, 1);
  gb_Form = new QGroupBox(QStringLiteral("表头自定义"), tab_bill);
  gb_Form->setObjectName(QStringLiteral("gb_Form"));
  auto* formLayout = new QHBoxLayout(gb_Form);
  for (int i = 0; i < 3; ++i) {
    edt_FFormDefined[i] = new QLineEdit(gb_Form);
    // act_getBillForm looks for "edt_" plus FFieldName, so edit 1 takes the row whose field is
    // FFormDefined1.
    edt_FFormDefined[i]->setObjectName(QStringLiteral("edt_FFormDefined%1").arg(i + 1));
    edt_FFormDefined[i]->setToolTip(QStringLiteral("表头自定义%1").arg(i + 1));
    edt_FFormDefined[i]->installEventFilter(this);
    connect(edt_FFormDefined[i], &QLineEdit::textEdited, this, [this] { m_abortShown = false; });
    formLayout->addWidget(edt_FFormDefined[i]);
  }
  right->addWidget(gb_Form);
  gb_List = new QGroupBox(QStringLiteral("表体自定义"), tab_bill);
  gb_List->setObjectName(QStringLiteral("gb_List"));
  auto* listLayout = new QVBoxLayout(gb_List);
  cxGTV = new TqvGridView(gb_List);
  cxGTV->setObjectName(QStringLiteral("cxGTV"));
  listLayout->addWidget(cxGTV, 1);
  // Each name is "R_" plus a field of tmp_list, the prefix act_readlist passes when it fills a
  // row. The hidden columns carry the row's key and its system flag; WriteFromGTV and the system
  // checks read them, so they cannot be dropped.
  struct Column {
    const char* name;
    const char* caption;
    bool visible;
    bool editable;
  } columns[] = {{"R_FSID", "顺序号", true, false},      {"R_FDefaultName", "默认名称", true, false},
                 {"R_FSetName", "显示名称", true, true},  {"R_FIsShow", "显示", true, true},
                 {"R_FIsSystem", "", false, false},       {"R_FSystemSID", "", false, false},
                 {"R_FFieldName", "", false, false},      {"R_FID", "", false, false},
                 {"R_FBillTypeID", "", false, false}};
  for (const Column& c : columns) {
    TqvGridColumn* column = cxGTV->CreateColumn(QString::fromLatin1(c.name));
    column->SetCaption(QString::fromUtf8(c.caption));
    column->SetVisible(c.visible);
    column->SetEditable(c.editable);
  }
  TqvGridColumn* show = cxGTV->ColumnByName(QStringLiteral("R_FIsShow"));
  show->SetEditorKind(TqvEditorKind::CheckBox);
  // The handlers below write and compare these same two texts.
  show->SetCheckValues(QStringLiteral("1"), QStringLiteral("0"));
  // A system column stays shown, its box shaded.
  cxGTV->SetCellColours([this, show](int record, const TqvGridColumn* column) {
    TqvCellColours colours;
    if (column == show && gridText(cxGTV, record, "R_FIsSystem") == QStringLiteral("1"))
      colours.Background = QColor(228, 228, 228);
    return colours;
  });
  // Editability belongs to the whole column, not to a cell, so it is switched each time another
  // row gets the focus. While act_readlist refills the grid, bgridInit holds this back.
  connect(cxGTV, &TqvGridView::FocusedRecordChanged, this, [this, show](int record) {
    if (bgridInit) return;
    const bool system = gridText(cxGTV, record, "R_FIsSystem") == QStringLiteral("1");
    show->SetFocusable(!system);
    show->SetEditable(!system);
  });
  // Second guard for system columns: whatever value is entered for such a row, "1" is what gets
  // stored.
  show->OnValidate = [this](int row, QVariant& value, QString&, bool&) {
    if (gridText(cxGTV, row, "R_FIsSystem") == QStringLiteral("1")) value = QStringLiteral("1");
  };
  auto* buttons = new QHBoxLayout();
  listLayout->addLayout(buttons);
  const std::pair<const char*, void (TFBaseForm_SetDefined::*)()> tools[] = {
      {"全选", &TFBaseForm_SetDefined::RzBitBtn1Click}, {"全清", &TFBaseForm_SetDefined::RzBitBtn2Click},
      {"系统默认", &TFBaseForm_SetDefined::RzBitBtn3Click}, {"上移", &TFBaseForm_SetDefined::RzBitBtn4Click},
      {"下移", &TFBaseForm_SetDefined::RzBitBtn5Click}};
  // The buttons are named RzBitBtn1 to RzBitBtn5 in the order of the table above, matching the
  // numbers of their handlers.
  int n = 1;
  for (const auto& [caption, handler] : tools) {
    auto* b = new QPushButton(QString::fromUtf8(caption), gb_List);
    b->setObjectName(QStringLiteral("RzBitBtn%1").arg(n++));
    connect(b, &QPushButton::clicked, this, handler);
    buttons->addWidget(b);
  }
  right->addWidget(gb_List, 1);
  pg_defined->addTab(tab_bill, QStringLiteral("  单据自定义  "));

  auto* bottom = new QHBoxLayout();
  root->addLayout(bottom);
  edt_foucus = new QLineEdit(this);
  edt_foucus->setObjectName(QStringLiteral("edt_foucus"));
  // One pixel in size: it serves only as a place to put the focus when act_tempsavebill takes it
  // away from the grid.
  edt_foucus->setFixedSize(1, 1);
  bottom->addWidget(edt_foucus);
  bottom->addStretch(1);
  btnSave = new QPushButton(QStringLiteral("确定"), this);
  btnSave->setObjectName(QStringLiteral("btnSave"));
  btnCancel = new QPushButton(QStringLiteral("取消"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  bottom->addWidget(btnSave);
  bottom->addWidget(btnCancel);
  connect(btnSave, &QPushButton::clicked, this, &TFBaseForm_SetDefined::btnSaveClick);
  connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  connect(dbtree, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* current, QTreeWidgetItem* previous) {
            // act_getTree clears and selects items itself; without this check a half-filled tree
            // would already start loading.
            if (btreeInit) return;
            if (!validEdits()) {
              // The move does not happen: the blank caption keeps the focus.
              const QSignalBlocker block(dbtree);
              // With the signals blocked, going back to the former item does not run this handler
              // a second time.
              dbtree->setCurrentItem(previous);
              return;
            }
            dbtreeChange(current);
          });
}

TFBaseForm_SetDefined::~TFBaseForm_SetDefined() = default;

// The order counts: validEdits stops at the first blank caption, so supplier captions are reported
// before customer and product ones.
QList<QLineEdit*> TFBaseForm_SetDefined::comEdits() const {
  QList<QLineEdit*> edits;
  for (QGroupBox* box : {gb_s, gb_c, gb_p}) edits += box->findChildren<QLineEdit*>();
  return edits;
}

void TFBaseForm_SetDefined::showEvent(QShowEvent* event) {
  TFBaseForm::showEvent(event);
  // Only a show made by the program sets the window up; a restore by the window system would
  // otherwise recreate the temporary tables and lose the edits kept in them.
  if (!event->spontaneous()) FormShow();
}

// Checks a caption as soon as its edit loses the focus. m_abortShown remembers that the message
// has appeared, so that validEdits, run by the click that took the focus, does not show it again.
// The isVisible() test keeps a closing window quiet.
bool TFBaseForm_SetDefined::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    if (auto* edit = qobject_cast<QLineEdit*>(watched); edit && isVisible() && !validField(edit)) m_abortShown = true;
  }
  return TFBaseForm::eventFilter(watched, event);
}

void TFBaseForm_SetDefined::FormShow() { SetupWindow(); }

// A non-zero FBillTypeID limits the window to that one type, without tree and base-data page; 0
// offers the base data and the tree of types. The temporary tables must exist before
// act_treeChange, which loads the first type into them.
void TFBaseForm_SetDefined::SetupWindow() {
  if (FBillTypeID != 0) {
    pg_defined->setTabVisible(pg_defined->indexOf(tab_com), false);
    dbtree->setVisible(false);
    pg_defined->setCurrentWidget(tab_bill);
    if (qvBillType::IsReport(FBillTypeID)) {
      // Hiding the group also switches off the head captions elsewhere: loading, checking and
      // saving each test gb_Form->isHidden().
      gb_Form->setVisible(false);
      // The width given up is that of the hidden tree: 860 becomes 680 for a report, and 690 for a
      // document below.
      resize(width() - 180, height());
      setWindowTitle(QStringLiteral("报表自定义"));
      pg_defined->setTabText(pg_defined->indexOf(tab_bill), QStringLiteral("列标题自定义"));
      gb_List->setTitle(QString());
    } else {
      resize(width() - 170, height());
      edt_FFormDefined[0]->setFocus();
    }
  } else {
    act_GetCom();
    pg_defined->setCurrentWidget(tab_com);
  }
  // act_getTree selects its first item with the tree's handler switched off, so act_treeChange has
  // to load that type explicitly.
  act_createqry();
  act_getTree();
  act_treeChange();
}

// Creates the two working tables afresh. MySQL keeps a temporary table for the life of its
// connection and shows it to that connection alone, so one left by an earlier window must be
// dropped, and the queries reading these tables must share the connection. FIsChange marks the
// rows that act_SaveBill has to write.
void TFBaseForm_SetDefined::act_createqry() {
  TqvQuery* q = ToolQuery();
  for (const char* t : {"tmp_form", "tmp_list"})
    ExecQuery(q, QStringLiteral("DROP TEMPORARY TABLE IF EXISTS %1").arg(QString::fromLatin1(t)));
  ExecQuery(q, QStringLiteral("CREATE TEMPORARY TABLE tmp_form (FID int(11) not null, FBillTypeID int(11) not null, "
                              "FFieldName varchar(200) not null, FSetName varchar(200), FIsChange int(11), "
                              "primary key (FBillTypeID, FFieldName)) ENGINE=MEMORY"));
  ExecQuery(q, QStringLiteral("CREATE TEMPORARY TABLE tmp_list (FID int(11) not null, FSID int(11) not null, "
                              "FBillTypeID int(11) not null, FFieldName varchar(200) not null, FDefaultName "
                              "varchar(200), FSetName varchar(200), FIsShow int(11), FDefaultIsShow int(11), FIsSystem "
                              "int(11), FSystemSID int(11), FIsChange int(11), primary key (FBillTypeID, FFieldName)) "
                              "ENGINE=MEMORY"));
}

// Fills the base-data edits and binds them to their rows. The trimmed captions are also kept in
// m_comCaptions, so that SaveComValue can tell which ones the user has changed. A blank FSetName
// shows the default name instead.
void TFBaseForm_SetDefined::act_GetCom() {
  TqvQuery* q = ToolQuery();
  m_comCaptions.clear();
  namespace T = qvBillType;
  if (OpenQuery(q, QStringLiteral("select FID, FFieldName, case when IfNull(FSetName,'') = '' then FDefaultName else "
                                  "FSetName end as FSetname, FBillTypeID from t_comFieldName where FBillTypeID in "
                                  "(%1, %2, %3)")
                       .arg(T::Product)
                       .arg(T::Customer)
                       .arg(T::Supplier)) <= 0)
    return;
  for (q->First(); !q->Eof(); q->Next()) {
    const int type = q->FieldByName(QStringLiteral("FBillTypeID")).AsInteger();
    const QString field = q->FieldByName(QStringLiteral("FFieldName")).AsString();
    // The type picks the box, since customer and supplier rows can carry the same FFieldName.
    QGroupBox* box = type == T::Product ? gb_p : type == T::Customer ? gb_c : gb_s;
    const QString prefix = type == T::Product    ? QStringLiteral("p")
                           : type == T::Customer ? QStringLiteral("c")
                                                 : QStringLiteral("s");
    for (QLineEdit* edit : box->findChildren<QLineEdit*>()) {
      if (edit->objectName().compare(prefix + QStringLiteral("_") + field, Qt::CaseInsensitive) != 0) continue;
      // Serves both as the edit's binding and as the key in m_comCaptions; SaveComValue splits it
      // again at ";".
      const QString hint = QStringLiteral("%1;%2").arg(type).arg(field);
      const QString caption = q->FieldByName(QStringLiteral("FSetname")).AsString().trimmed();
      edit->setProperty(kTextHint, hint);
      edit->setText(caption);
      m_comCaptions.insert(hint, caption);
    }
  }
}

// Lists each type once. The type number is matched as text, so 2001 falls under '20%' and is left
// out in both modes, while types beginning with 40 are left out only of the full list and can
// still be opened by their own number.
void TFBaseForm_SetDefined::act_getTree() {
  btreeInit = true;
  dbtree->clear();
  QString sql = QStringLiteral("select distinct Fbilltypeid, FbilltypeName, 0 as parentID from t_comfieldname where "
                               "Fbilltypeid not like '20%'");
  TqvParams params;
  if (FBillTypeID != 0) {
    sql += QStringLiteral(" and Fbilltypeid = :type");
    params << qMakePair(QStringLiteral("type"), QVariant(FBillTypeID));
  } else {
    sql += QStringLiteral(" and Fbilltypeid not like '40%'");
  }
  sql += QStringLiteral(" order by Fbilltypeid");
  TqvQuery* q = ToolQuery();
  if (OpenQuery(q, sql, params) > 0) {
    for (q->First(); !q->Eof(); q->Next()) {
      auto* item = new QTreeWidgetItem(dbtree, {q->FieldByName(QStringLiteral("FbilltypeName")).AsString()});
      item->setData(0, Qt::UserRole, q->FieldByName(QStringLiteral("Fbilltypeid")).AsInteger());
    }
    dbtree->expandAll();
    // Emits currentItemChanged, which btreeInit silences here; SetupWindow loads the type
    // afterwards.
    dbtree->setCurrentItem(dbtree->topLevelItem(0));
  }
  btreeInit = false;
}

void TFBaseForm_SetDefined::act_treeChange() {
  if (dbtree->topLevelItemCount() > 0) dbtreeChange(dbtree->currentItem());
}

// The order matters: the edits and the grid still hold the former type, so they are put into the
// temporary tables first. Only then may m_shownType change and the two loaders overwrite the
// screen.
void TFBaseForm_SetDefined::dbtreeChange(QTreeWidgetItem* current) {
  if (!current) return;
  act_tempsavebill();
  m_shownType = current->data(0, Qt::UserRole).toInt();
  act_getBillForm();
  act_getBillList();
}

// Goes through the tree's own handler, which checks and loads. If a blank caption stops the move,
// m_shownType keeps the former type and the answer is false; a type that is not in the tree also
// gives false.
bool TFBaseForm_SetDefined::SelectBillType(int billTypeID) {
  for (int i = 0; i < dbtree->topLevelItemCount(); ++i)
    if (dbtree->topLevelItem(i)->data(0, Qt::UserRole).toInt() == billTypeID) {
      dbtree->setCurrentItem(dbtree->topLevelItem(i));
      return m_shownType == billTypeID;
    }
  return false;
}

void TFBaseForm_SetDefined::act_getBillForm() {
  // isHidden() rather than !isVisible(): while the other page is in front the group is not
  // visible, yet it is not hidden either and still has to be loaded.
  if (gb_Form->isHidden()) return;
  // Cleared along with the text, so that an edit for which the new type has no field is not
  // checked or saved under the former type.
  for (QLineEdit* edit : edt_FFormDefined) {
    edit->clear();
    edit->setProperty(kTextHint, QString());
  }
  TqvQuery* q = ToolQuery();
  const QPair<QString, QVariant> type{QStringLiteral("type"), m_shownType};
  const QString select = QStringLiteral("select FBillTypeID, FFieldName, FSetName from tmp_form where FBillTypeID = :type");
  // Copied only while tmp_form has no rows for the type. On a later visit the rows are already
  // there, with the edits made so far. FFormOrListID 0 selects the head captions, 1 in
  // act_getBillList the line columns.
  if (OpenQuery(q, select, {type}) == 0)
    ExecQuery(q, QStringLiteral("insert ignore into tmp_form (FID, FBillTypeID, FFieldName, FSetName, FIsChange) "
                                "select FID, FBillTypeID, FFieldName, case when IfNull(FSetName,'') = '' then "
                                "FDefaultName else FSetName end, 0 from t_comFieldName where FBillTypeID = :type and "
                                "FFormOrListID = 0"),
              {type});
  if (OpenQuery(q, select, {type}) <= 0) return;
  for (q->First(); !q->Eof(); q->Next()) {
    const QString field = q->FieldByName(QStringLiteral("FFieldName")).AsString();
    for (QLineEdit* edit : edt_FFormDefined) {
      if (edit->objectName().compare(QStringLiteral("edt_") + field, Qt::CaseInsensitive) != 0) continue;
      edit->setText(q->FieldByName(QStringLiteral("FSetName")).AsString());
      edit->setProperty(kTextHint, QStringLiteral("%1;%2").arg(m_shownType).arg(field));
    }
  }
}

// Copies the type's columns on the first visit and then shows them. A column without its own order
// or show flag takes the system ones. Unlike in the head, a blank FSetName stays blank, because
// the grid has the default name beside it.
void TFBaseForm_SetDefined::act_getBillList() {
  TqvQuery* q = ToolQuery();
  const QPair<QString, QVariant> type{QStringLiteral("type"), m_shownType};
  if (OpenQuery(q, QStringLiteral("select FID from tmp_list where FBillTypeID = :type"), {type}) == 0)
    ExecQuery(q, QStringLiteral("insert ignore into tmp_list (FID, FSID, FBillTypeID, FFieldName, FDefaultName, "
                                "FSetName, FIsShow, FDefaultIsShow, FIsSystem, FSystemSID, FIsChange) select FID, "
                                "IfNull(FSID, FSystemSID), FBillTypeID, FFieldName, FDefaultName, FSetName, "
                                "IfNull(FIsShow, FDefaultIsShow), FDefaultIsShow, FIsSystem, FSystemSID, 0 from "
                                "t_comFieldName where FBillTypeID = :type and FFormOrListID = 1"),
              {type});
  act_readlist();
}

void TFBaseForm_SetDefined::act_readlist() {
  TqvQuery* q = ToolQuery();
  // FSystemSID and then FID settle the order when several columns have the same FSID.
  const int n = OpenQuery(q, QStringLiteral("select FID, FSID, FBillTypeID, FFieldName, FDefaultName, FSetName, FIsShow, "
                                            "FIsSystem, FSystemSID from tmp_list where FBillTypeID = :type order by "
                                            "FSID, FSystemSID, FID"),
                          {{QStringLiteral("type"), m_shownType}});
  bgridInit = true;
  // qMax turns a negative result of the query into an empty grid.
  InitGridRows(cxGTV, cxGTV->ColumnIndex(QStringLiteral("R_FID")), qMax(0, n));
  int row = 0;
  if (n > 0)
    for (q->First(); !q->Eof(); q->Next(), ++row) DataSetToGridRow(cxGTV, QStringLiteral("R_"), row, *q);
  bgridInit = false;
  // WriteFromGTV compares R_FSID with the stored FSID, so a row that gets another number here
  // counts as changed even if the user did not touch it.
  act_SIDOder();
}

void TFBaseForm_SetDefined::act_SIDOder() { RenumberGridRows(cxGTV); }

void TFBaseForm_SetDefined::setFormValue(QLineEdit* edit) {
  const QStringList hint = textHint(edit).split(QLatin1Char(';'));
  // An unbound edit has an empty hint, which splits into one part, and is passed over.
  if (hint.size() != 2) return;
  // The last condition leaves FIsChange alone when the text is the same, so merely visiting a type
  // does not mark its captions for saving.
  ExecQuery(ToolQuery(),
            QStringLiteral("update tmp_form set FSetName = :text, FIsChange = 1 where FBillTypeID = :type and "
                           "FFieldName = :field and IfNull(FSetName,'') <> :text"),
            {{QStringLiteral("text"), edit->text().trimmed()},
             {QStringLiteral("type"), hint.at(0).toInt()},
             {QStringLiteral("field"), hint.at(1)}});
}

// Puts the grid's rows back into tmp_list. The assignment of FIsChange must stay first: MySQL
// works through the SET list from left to right, so after FSID, FSetName and FIsShow the
// comparisons would see the new values and find no change. A mark set earlier is kept. A null name
// equals an empty one, and -99 makes a null FIsShow differ from both 0 and 1.
void TFBaseForm_SetDefined::WriteFromGTV() {
  TqvGridDataController* dc = cxGTV->DataController();
  for (int row = 0; row < dc->RecordCount(); ++row) {
    const QVariant setName = dc->Value(row, QStringLiteral("R_FSetName"));
    ExecQuery(ToolQuery(),
              QStringLiteral("update tmp_list set FIsChange = case when FSID <> :sid or IfNull(FSetName,'') <> "
                             "IfNull(:setName,'') or IfNull(FIsShow,-99) <> :show then 1 else FIsChange end, FSID = "
                             ":sid, FSetName = :setName, FIsShow = :show where FBillTypeID = :type and FFieldName = "
                             ":field"),
              {{QStringLiteral("sid"), dc->Value(row, QStringLiteral("R_FSID")).toInt()},
               {QStringLiteral("setName"), setName.isNull() ? QVariant(QString()) : QVariant(setName.toString())},
               {QStringLiteral("show"), dc->Value(row, QStringLiteral("R_FIsShow")).toInt()},
               {QStringLiteral("type"), dc->Value(row, QStringLiteral("R_FBillTypeID")).toInt()},
               {QStringLiteral("field"), dc->Value(row, QStringLiteral("R_FFieldName")).toString()}});
  }
}

// Moves what is on the screen into the temporary tables, before another type is shown and before
// saving. It does nothing until a type has been loaded.
void TFBaseForm_SetDefined::act_tempsavebill() {
  if (m_shownType == 0) return;
  if (!gb_Form->isHidden())
    for (QLineEdit* edit : edt_FFormDefined) setFormValue(edit);
  if (cxGTV->DataController()->RecordCount() > 0) {
    if (pg_defined->currentWidget() == tab_com) pg_defined->setCurrentWidget(tab_bill);
    // WriteFromGTV reads the controller's values, so a cell still being edited has to be closed
    // before it runs.
    cxGTV->HideEditor();
    edt_foucus->setFocus();
    WriteFromGTV();
  }
}

// Reports a blank caption, brings its page to the front and returns the focus to it. Unbound edits
// pass, as they have no row to save to.
bool TFBaseForm_SetDefined::validField(QLineEdit* edit) {
  if (textHint(edit).isEmpty() || !edit->text().trimmed().isEmpty()) return true;
  MessageDlg(edit->toolTip() + QStringLiteral("不能为空!"), mtConfirmation, mbYes);
  // Relies on the nesting edit, group box, tab page; an extra container between them would hand
  // the wrong widget to the tab control.
  pg_defined->setCurrentWidget(edit->parentWidget()->parentWidget());
  edit->setFocus();
  return false;
}

// Stops at the first bound edit that is blank, and so blocks both a change of type and the save.
// Base-data captions are included only when that page is in use.
bool TFBaseForm_SetDefined::validEdits() {
  QList<QLineEdit*> edits;
  if (!gb_Form->isHidden()) edits << edt_FFormDefined[0] << edt_FFormDefined[1] << edt_FFormDefined[2];
  if (FBillTypeID == 0) edits += comEdits();
  for (QLineEdit* edit : edits) {
    if (textHint(edit).isEmpty() || !edit->text().trimmed().isEmpty()) continue;
    // The message was shown when the edit lost the focus: the abort stays silent.
    if (m_abortShown) {
      // The silence holds for one attempt only; the next one shows the message again if the
      // caption is still blank.
      m_abortShown = false;
      edit->setFocus();
      return false;
    }
    return validField(edit);
  }
  return true;
}

// Writes one base-data caption and answers whether it did. Unbound edits and texts equal to the
// loaded caption are skipped.
bool TFBaseForm_SetDefined::SaveComValue(QLineEdit* edit) {
  const QString hint = textHint(edit);
  const QStringList parts = hint.split(QLatin1Char(';'));
  if (parts.size() != 2) return false;
  const QString text = edit->text().trimmed();
  if (m_comCaptions.value(hint) == text) return false;
  const QString field = parts.at(1);
  // Changing FProductDefined2, for example, also renames R_FProductDefined2; the statement has no
  // condition on the type, so it reaches every type with that column.
  const bool product = field.startsWith(QStringLiteral("FProductDefined"), Qt::CaseInsensitive);
  // A product caption is also the caption of that line column in every document.
  if (product)
    mustExec(ToolQuery(), QStringLiteral("update t_comFieldName set FSetName = :text where FFieldName = :field or "
                                         "FFieldName = :column"),
             {{QStringLiteral("text"), text}, {QStringLiteral("field"), field},
              {QStringLiteral("column"), QStringLiteral("R_") + field}});
  else
    mustExec(ToolQuery(), QStringLiteral("update t_comFieldName set FSetName = :text where FBillTypeID = :type and "
                                         "FFieldName = :field"),
             {{QStringLiteral("text"), text}, {QStringLiteral("type"), parts.at(0).toInt()},
              {QStringLiteral("field"), field}});
  bisSave = true;
  return true;
}

// Writes the marked rows of both temporary tables, whichever type they belong to; types that were
// never opened have no rows there.
void TFBaseForm_SetDefined::act_SaveBill() {
  // Needs a query of its own: ToolQuery() runs the updates while this one is still stepping
  // through its rows. It uses UniConnection1 because the temporary tables exist only on the
  // connection that created them.
  TqvQuery read(qvDMBase->UniConnection1);
  TqvQuery* write = ToolQuery();
  if (!gb_Form->isHidden() && OpenQuery(&read, QStringLiteral("select FBillTypeID, FFieldName, FSetName from tmp_form "
                                                              "where FIsChange = 1")) > 0) {
    bisSave = true;
    for (read.First(); !read.Eof(); read.Next())
      mustExec(write, QStringLiteral("update t_comfieldname set FSetName = :setName where FBillTypeID = :type and "
                                     "FFieldName = :field"),
               {{QStringLiteral("setName"), read.FieldByName(QStringLiteral("FSetName")).AsString()},
                {QStringLiteral("type"), read.FieldByName(QStringLiteral("FBillTypeID")).AsInteger()},
                {QStringLiteral("field"), read.FieldByName(QStringLiteral("FFieldName")).AsString()}});
  }
  if (OpenQuery(&read, QStringLiteral("select FBillTypeID, FFieldName, FSetName, FSID, FIsShow from tmp_list where "
                                      "FIsChange = 1")) > 0) {
    bisSave = true;
    for (read.First(); !read.Eof(); read.Next()) {
      const int show = read.FieldByName(QStringLiteral("FIsShow")).AsInteger();
      mustExec(write, QStringLiteral("update t_comfieldname set FSetName = :setName, FSID = :sid, FIsShow = :show "
                                     "where FBillTypeID = :type and FFieldName = :field"),
               {{QStringLiteral("setName"), read.FieldByName(QStringLiteral("FSetName")).AsString()},
                {QStringLiteral("sid"), read.FieldByName(QStringLiteral("FSID")).AsInteger()},
                {QStringLiteral("show"), show == -1 ? 1 : show},
                {QStringLiteral("type"), read.FieldByName(QStringLiteral("FBillTypeID")).AsInteger()},
                {QStringLiteral("field"), read.FieldByName(QStringLiteral("FFieldName")).AsString()}});
    }
  }
}

void TFBaseForm_SetDefined::act_SaveCom() {
  for (QLineEdit* edit : comEdits()) SaveComValue(edit);
}

// Checks, collects the screen into the temporary tables, then writes everything in one
// transaction. The window closes with mrOk only if something was written; without changes it
// closes with mrCancel, so the caller sees no reason to refresh.
void TFBaseForm_SetDefined::btnSaveClick() {
  bisSave = false;
  if (!validEdits()) return;
  try {
    act_tempsavebill();
    TqvTransaction transaction(*qvDMBase->UniConnection1);
    act_SaveBill();
    // Runs after act_SaveBill, so a changed product caption overrides a name given to the same R_
    // column in a document's grid.
    if (FBillTypeID == 0) act_SaveCom();
    transaction.commit();
  } catch (...) {
    // act_SaveBill sets the flag before its first write, so it has to be taken back here. The
    // window stays open with the user's entries.
    bisSave = false;
    MessageDlg(QStringLiteral("保存失败!"), mtConfirmation, mbYes);
    return;
  }
  done(bisSave ? mrOk : mrCancel);
}

void TFBaseForm_SetDefined::RzBitBtn1Click() {
  TqvGridDataController* dc = cxGTV->DataController();
  for (int row = 0; row < dc->RecordCount(); ++row) dc->SetValue(row, QStringLiteral("R_FIsShow"), QStringLiteral("1"));
}

// System columns keep their "1". As with select all, only the grid changes; tmp_list follows in
// act_tempsavebill.
void TFBaseForm_SetDefined::RzBitBtn2Click() {
  TqvGridDataController* dc = cxGTV->DataController();
  for (int row = 0; row < dc->RecordCount(); ++row)
    if (gridText(cxGTV, row, "R_FIsSystem") != QStringLiteral("1"))
      dc->SetValue(row, QStringLiteral("R_FIsShow"), QStringLiteral("0"));
}

// Resets the type's columns in tmp_list, so cancelling the window still undoes it. Every row is
// marked for saving without a comparison, and reading the list again replaces grid edits not yet
// collected. The head captions are not touched.
void TFBaseForm_SetDefined::RzBitBtn3Click() {
  if (m_shownType == 0) return;
  ExecQuery(ToolQuery(), QStringLiteral("update tmp_list set FSetName = '', FSID = FSystemSID, FIsShow = "
                                        "FDefaultIsShow, FIsChange = 1 where FBillTypeID = :type"),
            {{QStringLiteral("type"), m_shownType}});
  act_readlist();
}

// Exchanges the focused row with its neighbour and renumbers. At either end, or without a focused
// row, nothing happens: row 0 with delta -1 gives -1.
void TFBaseForm_SetDefined::moveRow(int delta) {
  TqvGridDataController* dc = cxGTV->DataController();
  const int row = cxGTV->FocusedRecordIndex();
  const int other = row + delta;
  if (row < 0 || other < 0 || other >= dc->RecordCount()) return;
  // Every item is exchanged, hidden ones too, so name, key and system flag of a column travel
  // together.
  for (int item = 0; item < dc->ItemCount(); ++item) {
    const QVariant v = dc->Values(row, item);
    dc->SetValues(row, item, dc->Values(other, item));
    dc->SetValues(other, item, v);
  }
  // Set after the exchange, so the focus follows the moved column and repeated clicks carry it
  // further.
  cxGTV->SetFocusedRecordIndex(other);
  act_SIDOder();
}

void TFBaseForm_SetDefined::RzBitBtn4Click() { moveRow(-1); }
void TFBaseForm_SetDefined::RzBitBtn5Click() { moveRow(1); }

// The type must be set before ShowModal(), since SetupWindow reads it when the window appears.
// True means that changes were written; cancelling and saving without changes both give false.
bool ShowSetDefined(qint32 BillTypeID) {
  TFBaseForm_SetDefined window(QApplication::activeWindow());
  window.FBillTypeID = BillTypeID;
  return window.ShowModal() == mrOk;
}
