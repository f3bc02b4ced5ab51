/*
 * Drives a dialog that adds, edits or shows one table record. An editor is tied to a column by its
 * name, "edt_" plus the column, and the bits of its tag choose the rules that apply to it. The
 * first show clears, fills and loads the editors; a save runs the checks, then stores the record
 * inside one transaction. A comID of -1 means a new record, and comID takes the stored id only
 * after the commit. Copies of the row as loaded and as locked let a save notice changes made by
 * other workstations.
 */
#include "upkeep/qvFBaseForm_ComBase.h"

#include "controls/qvChoiceEditors.h"
#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "controls/qvEditors.h"
#include "controls/qvGridDataController.h"
#include "controls/qvGridView.h"
#include "qvMessageDlg.h"
#include "upkeep/qvRecordDelete.h"
#include "qvRights.h"
#include "qvSysLog.h"
#include "values/qvVariantHelpers.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Set by runSave after a commit and kept after the dialog is gone; 0 until something has been
// saved.
int LastSavedID = 0;

namespace {

// Dispatch works on the exact class: a descendant of a kit editor is not treated as the editor.
template <class T>
T* exactly(QWidget* w) {
  // Compares meta-objects, so a descendant is told apart only if it declares its own with
  // Q_OBJECT. A null widget gives null.
  return w && w->metaObject() == &T::staticMetaObject ? static_cast<T*>(w) : nullptr;
}

bool hasTag(const QWidget* w, int tag) { return (ControlTag(w) & tag) != 0; }

// The text an editor holds for the apostrophe check and the uniqueness test.
bool editorText(QWidget* w, QString& text) {
  // Kinds not listed here answer false and leave the text untouched.
  if (auto* e = exactly<TqvTextEdit>(w)) text = e->Text();
  else if (auto* m = exactly<TqvMemo>(w)) text = m->LinesText();
  else if (auto* b = exactly<TqvButtonEdit>(w)) text = b->Text();
  else if (auto* c = exactly<TqvComboBox>(w)) text = c->Text();
  else return false;
  return true;
}

const QString kCurrencyFormat = QStringLiteral(",0.######;-,0.######");

}  // namespace

// Drops the first four characters: "edt_FName" gives "FName". The prefix itself is not checked, so
// callers that need it test for it themselves.
QString EditorColumn(const QWidget* editor) { return editor ? editor->objectName().mid(4) : QString(); }

TFBaseForm_ComBase::TFBaseForm_ComBase(QWidget* owner) : TFBaseForm(owner) {
  setObjectName(QStringLiteral("FBaseForm_ComBase"));
  // The queries have no parent widget to own them; the destructor deletes them.
  qryList = new TqvQuery(qvDMBase ? qvDMBase->UniConnection1 : nullptr);
  qryTool = new TqvQuery(qvDMBase ? qvDMBase->UniConnection1 : nullptr);

  auto makeAction = [this](const char* name, const QString& caption) {
    auto* a = new QAction(caption, this);
    a->setObjectName(QLatin1String(name));
    return a;
  };
  act_save = makeAction("act_save", QStringLiteral("保存"));
  act_add = makeAction("act_add", QStringLiteral("保存并新增(&A)"));
  act_exit = makeAction("act_exit", QStringLiteral("退出"));
  act_clear = makeAction("act_clear", QStringLiteral("恢复默认值"));
  act_formshow = makeAction("act_formshow", QString());
  connect(act_save, &QAction::triggered, this, &TFBaseForm_ComBase::act_saveExecute);
  connect(act_add, &QAction::triggered, this, &TFBaseForm_ComBase::act_addExecute);
  connect(act_exit, &QAction::triggered, this, [this] {
    if (MayDropTypedValues()) reject();
  });
  connect(act_clear, &QAction::triggered, this, &TFBaseForm_ComBase::ClearControls);
  connect(act_formshow, &QAction::triggered, this, &TFBaseForm_ComBase::FormShow);

  Panel1 = new QWidget(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  RZDialogButtons1 = new QWidget(this);
  RZDialogButtons1->setObjectName(QStringLiteral("RZDialogButtons1"));
  auto makeButton = [this](const char* name, QAction* action) {
    // The caption is copied once. A later change to the action's text must be set on the button
    // too, as SetAddButtonCaption does.
    auto* b = new QPushButton(action->text(), RZDialogButtons1);
    b->setObjectName(QLatin1String(name));
    // Otherwise Enter could press a button, while FormKeyPress uses it to move to the next editor.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, action, &QAction::trigger);
    return b;
  };
  btnSave = makeButton("btnSave", act_save);
  btnSave->setVisible(false);
  btnAdd = makeButton("btnAdd", act_add);
  RzBitBtn1 = makeButton("RzBitBtn1", act_clear);
  RzBitBtn1->setVisible(false);
  btnCancel = makeButton("btnCancel", act_exit);
  auto* buttons = new QHBoxLayout(RZDialogButtons1);
  buttons->addStretch();
  for (QPushButton* b : {btnSave, btnAdd, RzBitBtn1, btnCancel}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Panel1, 1);
  layout->addWidget(RZDialogButtons1);
}

TFBaseForm_ComBase::~TFBaseForm_ComBase() {
  if (IsInterfaceAdd && qvDMBase) WriteSysLog(QStringLiteral("新增关闭"), CaptionText);
  delete qryList;
  delete qryTool;
}

void TFBaseForm_ComBase::showEvent(QShowEvent* event) {
  TFBaseForm::showEvent(event);
  // A window can be shown again after being hidden; loading a second time would overwrite what the
  // user has typed.
  if (m_shown) return;
  m_shown = true;
  act_formshow->trigger();
  // After the whole show: a dialog's own FormShow goes on loading after the base's.
  keepTypedValues();
}

void TFBaseForm_ComBase::FormShow() {
  InitType = true;
  ClearControls();
  // Comes after ClearControls, which empties the combo boxes' items, and before LoadControls,
  // which sets their text.
  FillChoices();
  SetDialogCaption();
  LockReadOnlyControls();
  MaskProtectedControls();
  SetAddButtonCaption();
  LoadControls();
  AfterLoadRecord();
  AfterShowState();
  SetMaxLengths();
  // ClearControls chose this editor.
  if (edt_first) edt_first->setFocus();
  if (IsInterfaceAdd && IsAddEditDisplay == 3) btnAdd->setVisible(false);
  else WriteSysLog(QStringLiteral("新增打开"), CaptionText);
  InitType = false;
}

void TFBaseForm_ComBase::closeEvent(QCloseEvent* event) {
  // Only a close coming from the window system asks the user; a close made by the program goes
  // through without the question.
  if (event->spontaneous() && !MayDropTypedValues()) {
    event->ignore();
    return;
  }
  TFBaseForm::closeEvent(event);
}

bool TFBaseForm_ComBase::MayDropTypedValues() {
  // Nothing is asked in view mode or while the editors still hold what they held at the last
  // snapshot.
  if (IsAddEditDisplay == 3 || typedValues() == m_keptValues) return true;
  return MessageDlg(QStringLiteral("数据未保存,是否确认要关闭吗?"), mtConfirmation, mbYesNo, mbNo) == mrYes;
}

// Lists the editors' contents in child order, so two snapshots are equal only if they agree
// position by position.
QStringList TFBaseForm_ComBase::typedValues() const {
  QStringList values;
  for (const QWidget* w : findChildren<QWidget*>()) {
    const QWidget* owner = w->parentWidget();
    // Spin boxes and editable combo boxes contain a line edit of their own; without this skip
    // their text would be listed twice.
    if (qobject_cast<const QAbstractSpinBox*>(owner) || qobject_cast<const QComboBox*>(owner)) continue;
    if (auto* e = qobject_cast<const QLineEdit*>(w)) values << e->text();
    else if (auto* m = qobject_cast<const QPlainTextEdit*>(w)) values << m->toPlainText();
    else if (auto* c = qobject_cast<const QComboBox*>(w)) values << c->currentText();
    else if (auto* s = qobject_cast<const QAbstractSpinBox*>(w)) values << s->text();
    else if (auto* b = qobject_cast<const QAbstractButton*>(w); b && b->isCheckable()) values << QString::number(b->isChecked());
    else if (auto* g = qobject_cast<const TqvGridView*>(w)) {
      // Each cell is listed, so adding or removing a row counts as a change as well.
      const TqvGridDataController* rows = g->DataController();
      for (int r = 0; r < rows->RecordCount(); ++r)
        for (int i = 0; i < rows->ItemCount(); ++i) values << rows->Values(r, i).toString();
    }
  }
  return values;
}

bool TFBaseForm_ComBase::IsEntryControlActive() {
  QWidget* w = focusWidget();
  // Memos are left out, so Enter still starts a new line in them.
  return qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QDateTimeEdit*>(w);
}

void TFBaseForm_ComBase::SetDialogCaption() {
  static const QStringList suffixes = {QStringLiteral(" - 新增"), QStringLiteral(" - 修改"), QStringLiteral(" - 查看")};
  // Modes 1, 2 and 3 add, edit and view; mode 2 takes suffixes[1]. Any other mode leaves the title
  // alone.
  if (IsAddEditDisplay >= 1 && IsAddEditDisplay <= 3) setWindowTitle(CaptionText + suffixes[IsAddEditDisplay - 1]);
  if (!strList) strList = std::make_unique<QStringList>();
}

// Resets the editor kinds named below; other kinds, such as radio buttons and lookup trees, keep
// their value. A descendant that uses those has to reset them itself.
void TFBaseForm_ComBase::ClearControls() {
  for (QWidget* w : findChildren<QWidget*>()) {
    if (auto* e = exactly<TqvTextEdit>(w)) {
      e->clear();
      // A missing TabOrder property reads as 0, so the first text editor without one also
      // qualifies. Once found, the editor is kept for later calls.
      if (!edt_first && e->property("TabOrder").toInt() == 0) edt_first = e;
    } else if (auto* m = exactly<TqvMemo>(w)) {
      m->clear();
    } else if (auto* b = exactly<TqvButtonEdit>(w)) {
      b->SetText(QString());
      b->SetHint(QStringLiteral("0"));
    } else if (auto* c = exactly<TqvCheckBox>(w)) {
      c->SetChecked(false);
    } else if (auto* cur = exactly<TqvCurrencyEdit>(w)) {
      cur->SetDecimalPlaces(6);
      cur->SetDisplayFormat(kCurrencyFormat);
      cur->SetValue(TqvDecimal());
    } else if (auto* d = exactly<TqvDateEdit>(w)) {
      d->Clear();
    } else if (auto* cb = exactly<TqvComboBox>(w)) {
      // The choices go along with the text, which is why FormShow and act_addExecute call
      // FillChoices afterwards.
      cb->SetItems({});
      cb->SetText(QString());
    } else if (auto* s = exactly<TqvSpinEdit>(w)) {
      s->SetValue(0);
    }
  }
}

void TFBaseForm_ComBase::LockReadOnlyControls() {
  for (QWidget* w : findChildren<QWidget*>()) {
    if (!w->objectName().startsWith(QLatin1String("edt_")) || !hasTag(w, qvRecordTag::Locked)) continue;
    if (exactly<TqvCheckBox>(w)) {
      // A locked check box stays enabled, so it is not greyed, but it takes neither mouse nor
      // focus.
      w->setAttribute(Qt::WA_TransparentForMouseEvents);
      w->setFocusPolicy(Qt::NoFocus);
      continue;
    }
    // Combo boxes have no read-only state and are only disabled below; kinds that match none of
    // these branches are left as they are.
    if (auto* line = qobject_cast<QLineEdit*>(w)) line->setReadOnly(true);
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) memo->setReadOnly(true);
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) spin->setReadOnly(true);
    else if (!qobject_cast<QComboBox*>(w)) continue;
    w->setEnabled(false);
  }
}

void TFBaseForm_ComBase::MaskProtectedControls() {
  if (GetUserRightType() != 1) return;
  for (QWidget* w : findChildren<QWidget*>()) {
    if (!hasTag(w, qvRecordTag::Protected)) continue;
    // Password echo hides the characters on screen only. The editor still returns its real text,
    // so loading and saving work unchanged.
    if (exactly<TqvTextEdit>(w) || exactly<TqvButtonEdit>(w) || exactly<TqvCurrencyEdit>(w))
      static_cast<QLineEdit*>(w)->setEchoMode(QLineEdit::Password);
  }
}

void TFBaseForm_ComBase::SetAddButtonCaption() {
  // The same two cases in which act_addExecute closes the dialog after the save, so the caption
  // and the behaviour must change together.
  if (IsInterfaceAdd || IsAddEditDisplay == 2) {
    act_add->setText(QStringLiteral("保存并退出(&A)"));
    btnAdd->setText(act_add->text());
  }
}

void TFBaseForm_ComBase::LoadControls() {
  // Cleared first, so a failed load cannot leave an earlier record's row to compare with.
  m_loaded.Clear();
  if (comID != -1) keepLoadedRow();
  // The query is opened for a new record too; only the filling of the editors is skipped.
  if (OpenQuery(qryList, TableSQL) <= 0 || comID == -1) return;
  for (QWidget* w : findChildren<QWidget*>()) {
    if (!w->objectName().startsWith(QLatin1String("edt_"))) continue;
    const int index = qryList->FieldIndex(EditorColumn(w));
    if (index < 0) continue;
    const TqvField field = qryList->FieldByName(EditorColumn(w));
    // The order of this chain matters: the null test stands before the check boxes and radio
    // buttons, so a null leaves those as they were, while the kinds above it are set even from a
    // null.
    if (auto* e = exactly<TqvTextEdit>(w)) e->SetText(field.AsString());
    else if (auto* b = exactly<TqvButtonEdit>(w)) b->SetText(field.AsString());
    else if (auto* c = exactly<TqvComboBox>(w)) c->SetText(field.AsString());
    else if (auto* d = exactly<TqvDateEdit>(w)) d->SetDate(field.AsDate());
    else if (auto* l = exactly<TqvLookupTreeView>(w)) l->SetText(field.AsString());
    else if (auto* m = exactly<TqvMemo>(w)) m->SetLinesText(field.AsString());
    else if (auto* cur = exactly<TqvCurrencyEdit>(w)) cur->SetValue(field.AsDecimal());
    else if (auto* s = exactly<TqvSpinEdit>(w)) s->SetValue(field.AsInteger());
    else if (field.IsNull()) continue;
    else if (auto* cb = exactly<TqvCheckBox>(w)) cb->SetChecked(field.AsBoolean());
    else if (auto* g = exactly<TqvGroupCheckBox>(w)) g->SetChecked(field.AsBoolean());
    else if (auto* r = exactly<TqvRadioButton>(w)) r->SetChecked(field.AsBoolean());
  }
}

void TFBaseForm_ComBase::keepLoadedRow() {
  // The table's own row, read before TableSQL (which may show the row through joins and
  // defaults): the save locks and compares that row.
  if (!qvIsPlainIdentifier(TableName) || !qvDMBase) return;
  TqvQuery row(qvDMBase->UniConnection1);
  // If the row is not found, m_loaded stays empty and LockedRowAsLoaded later refuses the edit.
  if (OpenQuery(&row, QStringLiteral("select * from %1 where FID = :id").arg(TableName), {{QStringLiteral("id"), comID}}) != 1)
    return;
  KeepLoadedRecord(row);
  KeepLoadedParts();
}

void TFBaseForm_ComBase::KeepLoadedRecord(const TqvQuery& loaded) { m_loaded.Take(loaded, loaded.FieldNames()); }

bool TFBaseForm_ComBase::LockedRowAsLoaded(const TqvQuery& locked) {
  // Taken before the row is edited, because WritesOverChanges needs the stored values as they were
  // under the lock. This method must therefore run first.
  m_stored.Take(locked, locked.FieldNames());
  // Without a loaded row there is nothing to compare, so the answer is false. Only changes in
  // GuardedColumns refuse here; other columns are left to WritesOverChanges.
  return !m_loaded.IsEmpty() && m_loaded.ChangedIn(locked, GuardedColumns).isEmpty();
}

bool TFBaseForm_ComBase::WritesOverChanges(const TqvQuery& edited) const {
  // Weighs three states of the row against each other: as loaded, as found under the lock, and as
  // edited now.
  return !m_loaded.OverwrittenIn(m_stored, edited).isEmpty();
}

void TFBaseForm_ComBase::SetMaxLengths() {
  if (!qvIsPlainIdentifier(TableName)) return;
  TqvQuery sizes(qvDMBase ? qvDMBase->UniConnection1 : nullptr);
  if (OpenQuery(&sizes,
                QStringLiteral("select COLUMN_NAME, CHARACTER_MAXIMUM_LENGTH from information_schema.columns"
                               " where table_schema = database() and lower(table_name) = lower(:t)"
                               " and CHARACTER_MAXIMUM_LENGTH is not null"),
                {{QStringLiteral("t"), TableName}}) <= 0)
    return;
  for (QWidget* w : findChildren<QWidget*>()) {
    if (!w->objectName().startsWith(QLatin1String("edt_"))) continue;
    QLineEdit* line = exactly<TqvTextEdit>(w) ? static_cast<QLineEdit*>(w)
                      : exactly<TqvButtonEdit>(w) ? static_cast<QLineEdit*>(w)
                      : exactly<TqvComboBox>(w) ? static_cast<QComboBox*>(w)->lineEdit()
                                                 : nullptr;
    // A combo box that is not editable has no line edit, so the pointer can be null even for a
    // listed kind.
    if (!line) continue;
    // The schema gives this length in characters, not bytes, so a Chinese character counts as one
    // on both sides.
    if (sizes.Locate({QStringLiteral("COLUMN_NAME")}, {EditorColumn(w)}, true))
      line->setMaxLength(sizes.FieldByName(QStringLiteral("CHARACTER_MAXIMUM_LENGTH")).AsInteger());
  }
}

// Pairs "edt_FName" with "lbl_FName". SaveBefore refuses an editor only when this finds its label,
// so an editor with a rule needs a label named to match.
QLabel* TFBaseForm_ComBase::LabelOf(const QWidget* editor) const {
  const QString column = EditorColumn(editor);
  for (QLabel* label : findChildren<QLabel*>())
    if (label->objectName().mid(4) == column && label->objectName().startsWith(QLatin1String("lbl_"))) return label;
  return nullptr;
}

bool TFBaseForm_ComBase::IsControlEmpty(QWidget* w) const {
  if (auto* e = exactly<TqvTextEdit>(w)) return e->Text().isEmpty();
  if (auto* c = exactly<TqvComboBox>(w)) return c->Text().isEmpty();
  if (auto* m = exactly<TqvMemo>(w)) return m->LinesText().isEmpty();
  if (auto* b = exactly<TqvButtonEdit>(w)) return b->Text().isEmpty();
  // Tests the edit value and not the number, so a typed zero counts as filled in.
  if (auto* cur = exactly<TqvCurrencyEdit>(w)) return VarIsBlank(cur->EditValue());
  if (auto* d = exactly<TqvDateEdit>(w)) return d->IsBlank();
  return false;
}

bool TFBaseForm_ComBase::IsValueTaken(QWidget* w) {
  QString value;
  if (auto* cur = exactly<TqvCurrencyEdit>(w)) value = cur->EditValue().toString();
  else if (!editorText(w, value)) return false;
  const QString column = EditorColumn(w);
  // Table and column names cannot be query parameters and go into the statement as text, so
  // anything but a plain identifier is refused.
  if (!qvIsPlainIdentifier(TableName) || !qvIsPlainIdentifier(column))
    throw EDatabaseError(QStringLiteral("not a plain identifier"));
  QString sql = QStringLiteral("select 1 from %1 where %2 = :v").arg(TableName, column);
  TqvParams params = {{QStringLiteral("v"), value.trimmed()}};
  // A record being edited would otherwise find its own value and report it as taken.
  if (comID != -1) {
    sql += QStringLiteral(" and FID <> :id");
    params.append({QStringLiteral("id"), comID});
  }
  return OpenQuery(qryTool, sql + QStringLiteral(" limit 1"), params) > 0;
}

// Returns 1 to refuse and 0 to go on. The rules run in three passes over the controls, characters,
// then required, then unique, so the database is asked only after the local checks have passed.
// The first refusal shows its message and ends the method.
int TFBaseForm_ComBase::SaveBefore() {
  auto refuse = [](QWidget* w, const QString& text) {
    MessageDlg(text, mtInformation, mbOK);
    w->setFocus();
    return 1;
  };
  try {
    const QList<QWidget*> controls = findChildren<QWidget*>();
    for (QWidget* w : controls) {
      QString text;
      if (!editorText(w, text) || HasNoIllegalChar(text) || TakesApostrophe(w)) continue;
      if (QLabel* label = LabelOf(w)) {
        // Cuts the caption's tail before the message: five characters for a required editor, one
        // otherwise. A required caption of seven characters keeps its first two; qMin keeps the
        // cut from exceeding a shorter caption.
        const QString caption = label->text().chopped(qMin(hasTag(w, qvRecordTag::Required) ? 5 : 1, int(label->text().size())));
        return refuse(w, caption + QStringLiteral("含有'非法字符,不能保存"));
      }
    }
    for (QWidget* w : controls) {
      if (!hasTag(w, qvRecordTag::Required) || !IsControlEmpty(w)) continue;
      if (QLabel* label = LabelOf(w)) {
        const QString caption = label->text();
        // Here the opening bracket in the caption decides the length of the cut, not the tag.
        const int cut = caption.contains(QLatin1Char('(')) ? 5 : 1;
        return refuse(w, caption.chopped(qMin(cut, int(caption.size()))) + QStringLiteral("不能为空"));
      }
    }
    for (QWidget* w : controls) {
      if (!hasTag(w, qvRecordTag::Unique) || !IsValueTaken(w)) continue;
      if (QLabel* label = LabelOf(w)) {
        const QString caption = label->text().chopped(qMin(hasTag(w, qvRecordTag::Required) ? 5 : 1, int(label->text().size())));
        return refuse(w, caption + QStringLiteral("已经存在,不能保存"));
      }
    }
  } catch (const std::exception&) {
    // A failing check ends the checks; the concrete dialog's own check still runs.
  }
  return ValidateRecord() == 1 ? 1 : 0;
}

// Copies the editors tagged Bound into the open row of qryList, which must already be in edit or
// append state. Editors whose column the query lacks are skipped.
void TFBaseForm_ComBase::writeBoundEditors() {
  for (QWidget* w : findChildren<QWidget*>()) {
    if (!hasTag(w, qvRecordTag::Bound)) continue;
    const int index = qryList->FieldIndex(EditorColumn(w));
    if (index < 0) continue;
    QVariant value;
    QString text;
    if (exactly<TqvTextEdit>(w) || exactly<TqvComboBox>(w) || exactly<TqvMemo>(w) || exactly<TqvButtonEdit>(w)) {
      editorText(w, text);
      value = text;
    } else if (auto* d = exactly<TqvDateEdit>(w)) {
      // A blank date is stored as null.
      value = d->IsBlank() ? QVariant() : QVariant(d->Date());
    } else if (auto* p = exactly<TqvDateTimePicker>(w)) {
      value = p->Date();
    } else if (auto* cur = exactly<TqvCurrencyEdit>(w)) {
      // Passed on as decimal text, so the amount does not go through a double.
      value = cur->Value().toString();
    } else if (auto* s = exactly<TqvSpinEdit>(w)) {
      value = s->Value();
    } else if (auto* box = qobject_cast<QAbstractButton*>(w);
               box && (exactly<TqvCheckBox>(w) || exactly<TqvGroupCheckBox>(w) || exactly<TqvRadioButton>(w))) {
      value = box->isChecked() ? 1 : 0;
    } else {
      continue;
    }
    qryList->SetFieldValue(qryList->FieldNames().at(index), value);
  }
}

// Returns 0 when stored and 1 when refused or failed. It has to run inside runSave's transaction,
// because the row lock taken below lasts only as long as that.
int TFBaseForm_ComBase::StoreRecord() {
  try {
    const bool adding = comID == -1;
    const int id = adding ? GetNextID(TableName, QStringLiteral("FID")) : comID;
    // An id of 0 means no number could be obtained.
    if (id == 0) {
      ShowSaveFailed();
      return 1;
    }
    NewFID = id;
    if (!qvIsPlainIdentifier(TableName)) throw EDatabaseError(QStringLiteral("not a plain identifier"));
    // An edited record is read locked; one that another workstation deleted meanwhile is not
    // stored again.
    qryList->SetSQL(QStringLiteral("select * from %1 where FID = :id").arg(TableName) +
                    (adding ? QString() : QStringLiteral(" for update")));
    // For a new record comID is -1, so the query normally returns no row, only the table's columns
    // to append to.
    qryList->SetParam(QStringLiteral("id"), comID);
    qryList->Open();
    qryList->SetUpdateTable(TableName, {QStringLiteral("FID")});
    // Nor is one that another workstation changed in a guarded column since it was loaded.
    if (!adding && (qryList->IsEmpty() || !LockedRowAsLoaded(*qryList))) {
      MessageDlg(kRecordGoneText, mtInformation, mbOK);
      return 1;
    }
    // A missing row was refused above when editing, so an empty result here means a new record.
    if (qryList->IsEmpty()) qryList->Append();
    else qryList->Edit();
    writeBoundEditors();
    // Set after the bound editors, so that none of them can replace the record's id.
    qryList->SetFieldValue(QStringLiteral("FID"), id);
    if (!SetExtraFields()) {
      qryList->Cancel();
      return 1;
    }
    // Has to wait until the editors and SetExtraFields have put their values in, since it judges
    // the finished row.
    if (!adding && WritesOverChanges(*qryList)) {
      qryList->Cancel();
      MessageDlg(kRecordGoneText, mtInformation, mbOK);
      return 1;
    }
    qryList->Post();
    const QString logText = adding ? QStringLiteral("新增操作") : QStringLiteral("修改操作");
    // A record is not saved without its log entry: the throw makes this method return 1, and
    // runSave then leaves without committing.
    if (!WriteSysLog(logText + RecordLogText(*qryList), CaptionText)) throw EDatabaseError(QStringLiteral("log"));
    // Held apart from comID until the commit, so an add that fails stays an add when the user
    // tries again.
    m_pendingID = id;
    return 0;
  } catch (const EDatabaseError&) {
    // A failure between Append or Edit and the end of Post can leave the row open; cancelling lets
    // the next attempt start from a closed edit.
    if (qryList->State() != dsBrowse) qryList->Cancel();
    ShowSaveFailed();
    return 1;
  }
}

bool TFBaseForm_ComBase::runSave() {
  if (SaveBefore() == 1) return false;
  if (!qvDMBase) return false;
  try {
    TqvTransaction guard(*qvDMBase->UniConnection1);
    // AfterStoreRecord runs in the same transaction, so its refusal also keeps the record itself
    // from being committed.
    if (StoreRecord() == 1 || AfterStoreRecord() == 1) return false;
    guard.commit();
  } catch (const EDatabaseError&) {
    ShowSaveFailed();
    return false;
  }
  // Reached only after the commit. From here on, a further save in this dialog edits the stored
  // record.
  LastSavedID = m_pendingID;
  comID = m_pendingID;
  FResultType = true;
  return true;
}

void TFBaseForm_ComBase::act_saveExecute() {
  if (runSave()) done(mrOk);
}

void TFBaseForm_ComBase::act_addExecute() {
  if (!runSave()) return;
  // Plain adding keeps the dialog open and starts the next record with emptied editors and fresh
  // choices.
  if (!IsInterfaceAdd && IsAddEditDisplay != 2) {
    NewFID = -1;
    comID = -1;
    ClearControls();
    FillChoices();
    if (edt_first) edt_first->setFocus();
    // A new snapshot; without it the emptied editors would differ from the old one and closing
    // would ask about unsaved data.
    keepTypedValues();
    return;
  }
  if (qvDMBase) qvDMBase->FSelectIDs = QString::number(comID);
  // The result is Cancel although the record is stored. FResultType, set in runSave, and
  // FSelectIDs carry the outcome.
  done(mrCancel);
}

void TFBaseForm_ComBase::FormKeyPress(QObject* sender, QChar& key) {
  TFBaseForm::FormKeyPress(sender, key);
  if (key == QChar(13) && IsEntryControlActive()) {
    // The key is passed by reference, so zeroing it withholds Enter from whatever handles the key
    // next.
    key = QChar(0);
    focusNextChild();
  }
}

// The first of the three columns that the query has names the record: a Fno of A01 gives
// "-FNO:A01". With none of them the text is empty.
QString TFBaseForm_ComBase::RecordLogText(const TqvQuery& query) {
  for (const char* column : {"Fno", "FName", "FID"}) {
    const int index = query.FieldIndex(QLatin1String(column));
    if (index < 0) continue;
    const QString prefix = QStringLiteral("-%1:").arg(QLatin1String(column) == QLatin1String("Fno")
                                                           ? QStringLiteral("FNO")
                                                           : QLatin1String(column));
    return prefix + query.FieldByName(QLatin1String(column)).AsString();
  }
  return QString();
}

bool TFBaseForm_ComBase::HasNoIllegalChar(const QString& text) { return !text.contains(QLatin1Char('\'')); }

void TFBaseForm_ComBase::ShowSaveFailed() { MessageDlg(QStringLiteral("保存数据失败,请重试!"), mtInformation, mbOK); }
