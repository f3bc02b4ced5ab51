/*
 * Edits one account of the chart and keeps the tree of dotted codes consistent when it is stored.
 * FormShow fills the controls and locks those that an account in use may not change. On saving,
 * ValidateRecord checks the input and asks before a parent's own amounts move to its first
 * sub-account, SetExtraFields tests the decisive points again on locked rows and fills the derived
 * columns, and AfterStoreRecord moves the amounts and renews the leaf flags. The m_ members carry
 * decisions from one of these steps to the next, so the steps have to run in that order.
 */
#include "qvFBaseForm_ComBase_Account.h"

#include "qvAccountDelete.h"
#include "qvAccountDirection.h"
#include "qvAccountSplit.h"
#include "qvBillType.h"
#include "inputcode/IMCode.h"
#include "loading/qvCallComm.h"
#include "controls/qvChoiceEditors.h"
#include "qvCommLists.h"
#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "controls/qvEditors.h"
#include "qvItemKinds.h"
#include "qvMessageDlg.h"
#include "qvOpenMonth.h"
#include "qvVoucher.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const QString kCalvetta = QStringLiteral("Calvetta.dll");

// The order the window offers the item kinds in: the single kind's list and the boxes of several.
const int kShownKinds[] = {qvItemKind::Customer, qvItemKind::Supplier, qvItemKind::Employee, qvItemKind::Dept};

const QString kLevelInUseText = QStringLiteral("已被引用过，不能修改科目级次");
const QString kParentInUseText = QStringLiteral("已被引用过，不能修改上级科目");
const QString kKindsInUseText = QStringLiteral("已被引用过，不能修改余额方向、辅助核算、所属科目或科目类型");

// splitRefusal returns these texts as its result, and askToMoveParentAmounts compares with this
// one to choose the control that gets the focus.
const QString kSplitKindsText =
    QStringLiteral("上级科目已有业务数据,将移到新的下级科目名下:新的下级科目须与上级科目的余额方向、辅助核算和所属科目相同");
const QString kSplitNotLeafText = QStringLiteral("上级科目已有业务数据,有下级科目的科目不能移到它的下面");
const QString kSplitMeanwhileText = QStringLiteral("上级科目刚刚被其他用户使用,已有业务数据,请重新保存");

// What a first sub-account takes from a parent whose amounts move to it: the balances were worked
// out with the parent's direction, items and kind.
const char* const kSplitKinds[] = {"FDC", "FIsCustomer", "FIsSupplier", "FIsDept", "FIsEmployee", "FIsCash", "FIsBank", "FIsCAE"};

// What the dialog leaves unchangeable on an account in use (its boxes are disabled then).
const char* const kFixedOnceUsed[] = {"FDC",         "FDetailID", "FIsCustomer", "FIsSupplier", "FIsDept",
                                      "FIsEmployee", "FIsCash",   "FIsBank",     "FIsCAE",      "FGroupID"};

// The code before the last "." (empty when there is none).
QString parentCode(const QString& code) {
  // The position counts from 1, with 0 for no dot: in 1002.01 the dot is at 5, so the first 4
  // characters, 1002, are the parent. A leading dot gives an empty parent.
  const int dot = LastPos(QStringLiteral("."), code);
  return dot > 0 ? code.left(dot - 1) : QString();
}

// 1002.01.03 has two dots and so level 3; kMoveDescendants counts the level in SQL by the same
// rule.
int levelOf(const QString& code) { return int(code.count(QLatin1Char('.'))) + 1; }

// Every account whose code is a dotted prefix of one of the codes, or the account itself, gets
// its leaf flag from whether any code still begins with its code and ".".
const QString kRecomputeLeaves = QStringLiteral(
    "update t_VoucherAccount a set a.FDetail = case when exists (select 1 from t_VoucherAccount c"
    " where LEFT(c.FNo, CHAR_LENGTH(a.FNo) + 1) = concat(a.FNo, '.')) then 0 else 1 end"
    " where a.FID = :id or LEFT(:code1, CHAR_LENGTH(a.FNo) + 1) = concat(a.FNo, '.')"
    " or LEFT(:code2, CHAR_LENGTH(a.FNo) + 1) = concat(a.FNo, '.')");

// The descendants of an account (codes under oldPrefix) follow its new code oldNo -> newNo, the
// new full name where theirs began with the old one, the level of their new code, and the
// account's group and root.
const QString kMoveDescendants = QStringLiteral(
    "update t_VoucherAccount set"
    " FNo = concat(:newNo, substring(FNo, CHAR_LENGTH(:oldNo) + 1)),"
    " FFullName = if(LEFT(FFullName, CHAR_LENGTH(:oldFull)) = :oldFull,"
    " concat(:newFull, substring(FFullName, CHAR_LENGTH(:oldFull) + 1)), FFullName),"
    " FLevel = CHAR_LENGTH(FNo) - CHAR_LENGTH(replace(FNo, '.', '')) + 1,"
    " FGroupID = :groupID, FRootID = :rootID"
    " where LEFT(FNo, CHAR_LENGTH(:oldPrefix)) = :oldPrefix");

}  // namespace

TFBaseForm_ComBase_Account::TFBaseForm_ComBase_Account(QWidget* owner) : TFBaseForm_ComBase(owner) {
  setObjectName(QStringLiteral("FBaseForm_ComBase_Account"));
  // Returns the plain widget, hence the casts back to the type just created at the calls.
  auto named = [](QWidget* w, const char* name) {
    w->setObjectName(QLatin1String(name));
    return w;
  };
  auto label = [&](const char* name, const QString& text) {
    auto* l = new QLabel(text, Panel1);
    l->setObjectName(QLatin1String(name));
    return l;
  };
  auto* grid = new QGridLayout(Panel1);
  edt_FNo = static_cast<TqvTextEdit*>(named(new TqvTextEdit(Panel1), "edt_FNo"));
  edt_FNo->Tag = qvRecordTag::Required | qvRecordTag::Bound | qvRecordTag::Unique;
  edt_FName = static_cast<TqvTextEdit*>(named(new TqvTextEdit(Panel1), "edt_FName"));
  edt_FName->Tag = qvRecordTag::Required | qvRecordTag::Bound | qvRecordTag::Unique;
  edt_FName->setProperty("TabOrder", 1);
  edt_FCode = static_cast<TqvTextEdit*>(named(new TqvTextEdit(Panel1), "edt_FCode"));
  edt_FCode->Tag = qvRecordTag::Bound;
  edt_FCode->setProperty("TabOrder", 2);
  // Has no Tag, unlike the boxes above: FormShow fills it from the joined type name, and
  // SetExtraFields turns the chosen name back into FGroupID.
  edt_FGroupName = static_cast<TqvComboBox*>(named(new TqvComboBox(Panel1), "edt_FGroupName"));
  grid->addWidget(label("lbl_FNo", QStringLiteral("科目代码(必填)：")), 0, 0);
  grid->addWidget(edt_FNo, 0, 1);
  grid->addWidget(label("lbl_FName", QStringLiteral("科目名称(必填)：")), 1, 0);
  grid->addWidget(edt_FName, 1, 1);
  grid->addWidget(label("lbl_FCode", QStringLiteral("助记码：")), 2, 0);
  grid->addWidget(edt_FCode, 2, 1);
  grid->addWidget(label("lbl_FGroupName", QStringLiteral("科目类型(必填)：")), 3, 0);
  grid->addWidget(edt_FGroupName, 3, 1);

  gb_Fdc = static_cast<QGroupBox*>(named(new QGroupBox(QStringLiteral("余额方向"), Panel1), "gb_Fdc"));
  Radio_Debit = static_cast<TqvRadioButton*>(named(new TqvRadioButton(QStringLiteral("借方"), gb_Fdc), "Radio_Debit"));
  Radio_Credit = static_cast<TqvRadioButton*>(named(new TqvRadioButton(QStringLiteral("贷方"), gb_Fdc), "Radio_Credit"));
  Radio_Debit->setChecked(true);
  auto* dc = new QHBoxLayout(gb_Fdc);
  dc->addWidget(Radio_Debit);
  dc->addWidget(Radio_Credit);
  grid->addWidget(gb_Fdc, 4, 0, 1, 2);

  gb_fzhs = static_cast<QGroupBox*>(named(new QGroupBox(QStringLiteral("辅助核算"), Panel1), "gb_fzhs"));
  radio_Simple = static_cast<TqvRadioButton*>(named(new TqvRadioButton(QStringLiteral("单一核算项目"), gb_fzhs), "radio_Simple"));
  cbb_FDetailName = static_cast<TqvComboBox*>(named(new TqvComboBox(gb_fzhs), "cbb_FDetailName"));
  Radio_Mutil = static_cast<TqvRadioButton*>(named(new TqvRadioButton(QStringLiteral("多核算项目"), gb_fzhs), "Radio_Mutil"));
  Radio_Mutil->setChecked(true);
  Group_Mutil = static_cast<QGroupBox*>(named(new QGroupBox(gb_fzhs), "Group_Mutil"));
  // The captions come from the item kinds, as do the entries of cbb_FDetailName. chosenKinds and
  // setDirectionAndItems find the single kind by comparing that caption.
  auto kindCheck = [&](int kind, const char* name) {
    return static_cast<TqvGroupCheckBox*>(named(new TqvGroupCheckBox(ItemKind(kind).caption, Group_Mutil), name));
  };
  chk_FMutilCustomer = kindCheck(qvItemKind::Customer, "chk_FMutilCustomer");
  chk_FMutilSupplier = kindCheck(qvItemKind::Supplier, "chk_FMutilSupplier");
  chk_FMutilEmployee = kindCheck(qvItemKind::Employee, "chk_FMutilEmployee");
  chk_FMutilDept = kindCheck(qvItemKind::Dept, "chk_FMutilDept");
  auto* mutil = new QHBoxLayout(Group_Mutil);
  // kindBox hands out the members set just above, so the four boxes have to exist before this
  // loop.
  for (int kind : kShownKinds) mutil->addWidget(kindBox(kind));
  auto* items = new QGridLayout(gb_fzhs);
  items->addWidget(radio_Simple, 0, 0);
  items->addWidget(cbb_FDetailName, 0, 1);
  items->addWidget(Radio_Mutil, 1, 0);
  items->addWidget(Group_Mutil, 1, 1);
  grid->addWidget(gb_fzhs, 5, 0, 1, 2);

  RzCheckGroup1 = static_cast<QGroupBox*>(named(new QGroupBox(QStringLiteral("所属科目"), Panel1), "RzCheckGroup1"));
  edt_FIsCash = static_cast<TqvGroupCheckBox*>(named(new TqvGroupCheckBox(QStringLiteral("现金类科目"), RzCheckGroup1), "edt_FIsCash"));
  edt_FIsBank = static_cast<TqvGroupCheckBox*>(named(new TqvGroupCheckBox(QStringLiteral("银行类科目"), RzCheckGroup1), "edt_FIsBank"));
  edt_FIsCAE = static_cast<TqvGroupCheckBox*>(named(new TqvGroupCheckBox(QStringLiteral("现金等价物"), RzCheckGroup1), "edt_FIsCAE"));
  auto* kinds = new QHBoxLayout(RzCheckGroup1);
  for (TqvGroupCheckBox* box : {edt_FIsCash, edt_FIsBank, edt_FIsCAE}) {
    box->Tag = qvRecordTag::Bound;
    kinds->addWidget(box);
  }
  grid->addWidget(RzCheckGroup1, 6, 0, 1, 2);

  RzCheckGroup2 = static_cast<QGroupBox*>(named(new QGroupBox(QStringLiteral("预设现金流量项目"), Panel1), "RzCheckGroup2"));
  edt_FCashItemName = static_cast<TqvButtonEdit*>(named(new TqvButtonEdit(RzCheckGroup2), "edt_FCashItemName"));
  edt_FSubCashItemName = static_cast<TqvButtonEdit*>(named(new TqvButtonEdit(RzCheckGroup2), "edt_FSubCashItemName"));
  auto* cash = new QFormLayout(RzCheckGroup2);
  cash->addRow(label("lbl_FCashItemName", QStringLiteral("主表项目：")), edt_FCashItemName);
  cash->addRow(label("lbl_FSubCashItemName", QStringLiteral("附表项目：")), edt_FSubCashItemName);
  // The text cannot be typed: it comes from the stored record or from the picker, in the form
  // "number - name" that resolveCashItem looks up.
  for (TqvButtonEdit* e : {edt_FCashItemName, edt_FSubCashItemName}) e->setReadOnly(true);
  grid->addWidget(RzCheckGroup2, 7, 0, 1, 2);

  connect(edt_FNo, &QLineEdit::textChanged, this, [this] { edt_FNoPropertiesEditValueChanged(); });
  // Each change of the name replaces the mnemonic, one typed by hand included.
  connect(edt_FName, &QLineEdit::textChanged, this, [this] { edt_FCode->SetText(GetIMCode(edt_FName->Text().trimmed())); });
  // The two radio buttons share a parent and exclude each other, so the signal of one of them
  // covers both directions.
  connect(radio_Simple, &QRadioButton::toggled, this, [this](bool on) {
    cbb_FDetailName->setEnabled(on);
    Group_Mutil->setEnabled(!on);
  });
  // Customer and supplier exclude each other. Unticking the other box fires its handler with
  // false, which does nothing, so the two do not call each other in a loop.
  connect(chk_FMutilCustomer, &QCheckBox::toggled, this, [this](bool on) {
    if (on) chk_FMutilSupplier->setChecked(false);
  });
  connect(chk_FMutilSupplier, &QCheckBox::toggled, this, [this](bool on) {
    if (on) chk_FMutilCustomer->setChecked(false);
  });
  // The list is captured by value, as the handlers outlive the constructor. At most one of the
  // three boxes stays ticked, but none is allowed too.
  const QList<TqvGroupCheckBox*> kindBoxes = {edt_FIsCash, edt_FIsBank, edt_FIsCAE};
  for (TqvGroupCheckBox* box : kindBoxes) {
    // clicked comes from the user alone and not from setChecked, so code that sets these boxes has
    // to call UpdateCashItemEditors itself.
    connect(box, &QCheckBox::clicked, this, [this, box, kindBoxes] {
      if (box->isChecked())
        for (TqvGroupCheckBox* other : kindBoxes)
          if (other != box) other->setChecked(false);
      UpdateCashItemEditors();
    });
  }
  connect(edt_FCashItemName, &TqvButtonEdit::ButtonClick, this, [this] { pickCashItem(edt_FCashItemName, kMainCashItemFilter); });
  connect(edt_FCashItemName, &TqvButtonEdit::DblClick, this, [this] { pickCashItem(edt_FCashItemName, kMainCashItemFilter); });
  connect(edt_FSubCashItemName, &TqvButtonEdit::ButtonClick, this, [this] { pickCashItem(edt_FSubCashItemName, kSubCashItemFilter); });
  connect(edt_FSubCashItemName, &TqvButtonEdit::DblClick, this, [this] { pickCashItem(edt_FSubCashItemName, kSubCashItemFilter); });
}

void TFBaseForm_ComBase_Account::FormShow() {
  // Left joins keep the account in the result when its type or its preset cash-flow items are
  // missing. The item texts are joined as "number - name", the same form resolveCashItem compares
  // with on saving.
  TableSQL = QStringLiteral(
                 "select T1.fid, T1.FName, T1.FNo, T1.FCode, T1.FLevel, T1.Fdetail, T1.FparentID, T1.FDC,"
                 " T1.FisCash, T1.FIsBank, T1.FIsCAE, T1.FDetailId, ifnull(T1.FIsCustomer, 0) as FIsCustomer,"
                 " ifnull(T1.FIsSupplier, 0) as FIsSupplier, ifnull(T1.FIsDept, 0) as FIsDept,"
                 " ifnull(T1.FIsEmployee, 0) as FIsEmployee, T1.FRefNumber, T1.FGroupID, T1.FIsSystem,"
                 " T2.FName as FGroupName, concat(C1.FNo, ' - ', C1.FName) as FCashItemName,"
                 " concat(C2.FNo, ' - ', C2.FName) as FSubCashItemName"
                 " from t_VoucherAccount T1 left join t_VoucherAccountGroup T2 on T1.FGroupID = T2.FGroupID"
                 " left join t_VoucherCash C1 on T1.FCashItemID = C1.FID"
                 " left join t_VoucherCash C2 on T1.FSubCashItemID = C2.FID where T1.FID = %1")
                 .arg(comID);
  TableName = QStringLiteral("t_VoucherAccount");
  // ValidateRecord tests its rules against the loaded record, and code, parent and level are what
  // those rules rest on.
  GuardedColumns = {QStringLiteral("FNo"), QStringLiteral("FName"), QStringLiteral("FParentID"), QStringLiteral("FLevel")};
  FResultType = false;
  CaptionText = QStringLiteral("会计科目");
  TFBaseForm_ComBase::FormShow();

  // While InitType is set, the handler of the code box returns at once, so filling the form
  // neither starts its lookup nor replaces the stored account type.
  InitType = true;
  // The branch for an account in use further down just disables, so the controls start enabled
  // here; otherwise the state of a used account would carry over to the next record shown.
  for (QWidget* w : {static_cast<QWidget*>(gb_fzhs), static_cast<QWidget*>(gb_Fdc), static_cast<QWidget*>(RzCheckGroup1),
                     static_cast<QWidget*>(edt_FNo), static_cast<QWidget*>(edt_FGroupName)})
    w->setEnabled(true);
  if (comID != -1 && !qryList->IsEmpty()) {
    GFRefNumber = AccountInUse(comID);
    edt_FGroupName->SetText(qryList->FieldByName(QStringLiteral("FGroupName")).AsString());
    // The direction as the books count it: an empty or 0 FDC is debit.
    (AccountDirection(qryList->FieldByName(QStringLiteral("FDC")).Value()) == 1 ? Radio_Debit : Radio_Credit)->setChecked(true);
    const int detailID = qryList->FieldByName(QStringLiteral("FDetailId")).AsInteger();
    // FDetailId counts the item kinds: 0 for none, 1 for one, 2 for two or more. With 1 the flag
    // columns tell which kind it is, and the first flag found set is shown.
    if (detailID == 0 || detailID == 1) {
      radio_Simple->setChecked(true);
      cbb_FDetailName->SetText(QStringLiteral("无"));
      if (detailID == 1) {
        for (const TqvItemKind& k : ItemKinds()) {
          if (qryList->FieldByName(k.accountFlag).AsInteger() == 1) {
            cbb_FDetailName->SetText(k.caption);
            break;
          }
        }
      }
    } else if (detailID == 2) {
      Radio_Mutil->setChecked(true);
      for (const TqvItemKind& k : ItemKinds()) kindBox(k.number)->setChecked(qryList->FieldByName(k.accountFlag).AsInteger() == 1);
    }
    // The code box stays enabled: an account in use may still get another code on its level, which
    // ValidateRecord and inUseMoveRefusal check.
    if (GFRefNumber) {
      gb_fzhs->setEnabled(false);
      gb_Fdc->setEnabled(false);
      RzCheckGroup1->setEnabled(false);
      edt_FGroupName->setEnabled(false);
    }
  }
  // Needed here because the boxes were set by code, which fires no clicked signal.
  UpdateCashItemEditors();
  InitType = false;
}

void TFBaseForm_ComBase_Account::FillChoices() {
  QStringList details{QStringLiteral("无")};
  for (int kind : kShownKinds) details << ItemKind(kind).caption;
  cbb_FDetailName->SetItems(details);
  cbb_FDetailName->SetText(QStringLiteral("无"));
  QStringList types;
  // A failed query gives a negative count and leaves the list of types empty.
  if (OpenQuery(qryTool, QStringLiteral("select FName from t_VoucherAccountGroup where FGroupID <> 0"
                                        " order by FGroupClassID, FGroupID")) > 0)
    for (qryTool->First(); !qryTool->Eof(); qryTool->Next()) types << qryTool->FieldByName(QStringLiteral("FName")).AsString();
  edt_FGroupName->SetItems(types);
  // A new account starts with no item and the first type; the index -1 selects nothing when there
  // are no types.
  if (IsAddEditDisplay == 1) {
    radio_Simple->setChecked(true);
    edt_FGroupName->SetItemIndex(types.isEmpty() ? -1 : 0);
  }
}

void TFBaseForm_ComBase_Account::UpdateCashItemEditors() {
  // Preset items are for accounts outside the three cash kinds. Ticking one of the boxes disables
  // both editors, and resolveCashItem then yields id 0 for them, so the presets are dropped on
  // saving.
  const bool none = !edt_FIsCash->isChecked() && !edt_FIsBank->isChecked() && !edt_FIsCAE->isChecked();
  edt_FCashItemName->setEnabled(none);
  edt_FSubCashItemName->setEnabled(none);
}

void TFBaseForm_ComBase_Account::edt_FNoPropertiesEditValueChanged() {
  if (InitType) return;
  const QString code = edt_FNo->Text().trimmed();
  // A code without a dot is a top-level account, which chooses its type freely.
  if (!code.contains(QLatin1Char('.'))) {
    edt_FGroupName->setEnabled(true);
    return;
  }
  // A sub-account takes the type of its root: for 1002.01.03 the first segment, 1002, is looked
  // up. When no such account exists yet, as halfway through typing, the shown type stays as it is.
  if (OpenQuery(qryTool,
                QStringLiteral("select T2.FName from t_VoucherAccount T1 join t_VoucherAccountGroup T2"
                               " on T1.FGroupID = T2.FGroupID where T1.FNo = :no"),
                {{QStringLiteral("no"), code.section(QLatin1Char('.'), 0, 0)}}) > 0)
    edt_FGroupName->SetText(qryTool->FieldByName(QStringLiteral("FName")).AsString());
  edt_FGroupName->setEnabled(false);
  // An account being edited keeps its own direction and items.
  if (IsAddEditDisplay == 1) takeKindsOfParentInUse(code);
}

void TFBaseForm_ComBase_Account::takeKindsOfParentInUse(const QString& code) {
  TqvSplitParent parent;
  try {
    // Read without a lock, as this runs on each change of the code; the binding read comes in
    // takeParentAmounts.
    parent = readSplitParent(code, false);
  } catch (const EDatabaseError&) {
    return;  // the save asks again
  }
  // Empty for a missing parent and for one that already has sub-accounts; the user's choices are
  // then left alone.
  if (!parent.own.Any()) return;
  (parent.kinds.value(QStringLiteral("FDC")) == -1 ? Radio_Credit : Radio_Debit)->setChecked(true);
  // Two or more flags need the boxes. One flag or none fits the single list, where the default
  // entry stands until a matching kind replaces it.
  int items = 0;
  for (const TqvItemKind& k : ItemKinds()) items += parent.kinds.value(k.accountFlag);
  if (items > 1) {
    Radio_Mutil->setChecked(true);
    for (const TqvItemKind& k : ItemKinds()) kindBox(k.number)->setChecked(parent.kinds.value(k.accountFlag) == 1);
  } else {
    radio_Simple->setChecked(true);
    cbb_FDetailName->SetText(QStringLiteral("无"));
    for (const TqvItemKind& k : ItemKinds())
      if (parent.kinds.value(k.accountFlag) == 1) cbb_FDetailName->SetText(k.caption);
  }
  edt_FIsCash->setChecked(parent.kinds.value(QStringLiteral("FIsCash")) == 1);
  edt_FIsBank->setChecked(parent.kinds.value(QStringLiteral("FIsBank")) == 1);
  edt_FIsCAE->setChecked(parent.kinds.value(QStringLiteral("FIsCAE")) == 1);
  // The three boxes were set by code, so their clicked handler did not run.
  UpdateCashItemEditors();
}

void TFBaseForm_ComBase_Account::pickCashItem(TqvButtonEdit* editor, const QString& filter) {
  if (!editor->isEnabled() || IsAddEditDisplay == 3) return;
  // The picker leaves its choice in the FSelect members of qvDMBase, which are read straight away
  // before another pick can replace them.
  if (!PickFromCommonModule(qvBillType::CashFlowItem, 22, filter, kCalvetta) || !qvDMBase) return;
  editor->SetText(qvDMBase->FSelectNo + QStringLiteral(" - ") + qvDMBase->FSelectName);
  // The Hint carries the id, but resolveCashItem resets it and finds it again from the text on
  // saving.
  editor->SetHint(qvDMBase->FSelectIDs);
}

TqvGroupCheckBox* TFBaseForm_ComBase_Account::kindBox(int kind) const {
  switch (kind) {
    case qvItemKind::Customer: return chk_FMutilCustomer;
    case qvItemKind::Supplier: return chk_FMutilSupplier;
    case qvItemKind::Dept: return chk_FMutilDept;
    // Other numbers fall to the employee box, so callers need no null test; a further item kind
    // needs its own case or it would share this box.
    default: return chk_FMutilEmployee;
  }
}

int TFBaseForm_ComBase_Account::refuse(QWidget* editor, const QString& text) {
  MessageDlg(text, mtConfirmation, mbYes);
  editor->setFocus();
  // 1 is the refusal value of ValidateRecord, which can therefore return this call directly.
  return 1;
}

bool TFBaseForm_ComBase_Account::resolveCashItem(TqvButtonEdit* editor, const QString& missing) {
  // SetExtraFields stores the Hint as the item id, so an empty or disabled editor has to leave 0
  // here instead of the id of an earlier pick.
  editor->SetHint(QStringLiteral("0"));
  const QString text = editor->Text().trimmed();
  if (!editor->isEnabled() || text.isEmpty()) return true;
  // Compares the whole text with number and name, so an item renamed since loading is no longer
  // found and the save is refused. A failed query is treated the same way.
  if (OpenQuery(qryTool, QStringLiteral("select FID from t_VoucherCash where concat(FNo, ' - ', FName) = :t"),
                {{QStringLiteral("t"), editor->Text()}}) <= 0) {
    refuse(editor, missing);
    return false;
  }
  editor->SetHint(qryTool->FieldByName(QStringLiteral("FID")).AsString());
  return true;
}

int TFBaseForm_ComBase_Account::ValidateRecord() {
  // Checked against what the dialog loaded; the save compares that with the locked row.
  const bool editing = comID != -1 && !LoadedRecord().IsEmpty();
  const QString loadedNo = editing ? LoadedRecord().Value(QStringLiteral("FNo")).toString().trimmed() : QString();
  // The disabled direction group stands for an account in use, as FormShow left it. Such an
  // account may go from 1002.01 to 1002.05, both level 2, but not to 1002.01.01, level 3.
  if (editing && !gb_Fdc->isEnabled()) {
    edt_FNo->SetText(edt_FNo->Text().trimmed());
    if (levelOf(edt_FNo->Text()) != LoadedRecord().Value(QStringLiteral("FLevel")).toInt())
      return refuse(edt_FNo, kLevelInUseText);
  }
  const QString code = edt_FNo->Text().trimmed();
  // The account's own row is left out, so that saving with an unchanged code does not clash with
  // itself.
  if (OpenQuery(qryTool, QStringLiteral("select 1 from t_VoucherAccount where FNo = :no and FID <> :id"),
                {{QStringLiteral("no"), code}, {QStringLiteral("id"), comID}}) > 0)
    return refuse(edt_FNo, QStringLiteral("科目代码已经存在"));
  // Turning 1002 into 1002.01 would put the account below itself. The dot in the comparison lets
  // 10021 pass.
  if (editing && !loadedNo.isEmpty() && code.startsWith(loadedNo + QLatin1Char('.')))
    return refuse(edt_FNo, QStringLiteral("不能将科目移到它的下级科目之下"));
  // The direct parent has to exist already, so a chain of levels is created from the top down; a
  // failed query also refuses.
  if (code.contains(QLatin1Char('.')) &&
      OpenQuery(qryTool, QStringLiteral("select 1 from t_VoucherAccount where FNo = :no and FID <> :id"),
                {{QStringLiteral("no"), parentCode(code)}, {QStringLiteral("id"), comID}}) <= 0)
    return refuse(edt_FNo, QStringLiteral("上一级科目代码不存在"));
  // A trailing dot gets past the parent test above, since 1002. has the existing 1002 as its
  // parent.
  if (code.startsWith(QLatin1Char('.')) || code.endsWith(QLatin1Char('.')))
    return refuse(edt_FNo, QStringLiteral("非法的科目代码"));
  if (!resolveCashItem(edt_FCashItemName, QStringLiteral("现金流量主表项目不存在"))) return 1;
  if (!resolveCashItem(edt_FSubCashItemName, QStringLiteral("现金流量附表项目不存在"))) return 1;
  // Comes last, so that the question about moving amounts is put just for input that passed the
  // other checks.
  return askToMoveParentAmounts(code) ? 0 : 1;
}

QHash<QString, int> TFBaseForm_ComBase_Account::chosenKinds() const {
  QHash<QString, int> kinds;
  // Keys and values follow the columns in kSplitKinds, -1 or 1 for the direction and 0 or 1 for
  // the rest, so splitRefusal can compare them one by one.
  kinds.insert(QStringLiteral("FDC"), Radio_Credit->isChecked() ? -1 : 1);
  for (const TqvItemKind& k : ItemKinds()) {
    // In single mode the boxes are ignored even if some are still ticked. The entry for no item
    // equals none of the captions and so sets every flag to 0.
    const bool on = radio_Simple->isChecked() ? cbb_FDetailName->Text() == k.caption : kindBox(k.number)->isChecked();
    kinds.insert(k.accountFlag, on ? 1 : 0);
  }
  kinds.insert(QStringLiteral("FIsCash"), edt_FIsCash->isChecked() ? 1 : 0);
  kinds.insert(QStringLiteral("FIsBank"), edt_FIsBank->isChecked() ? 1 : 0);
  kinds.insert(QStringLiteral("FIsCAE"), edt_FIsCAE->isChecked() ? 1 : 0);
  return kinds;
}

TqvSplitParent TFBaseForm_ComBase_Account::readSplitParent(const QString& code, bool lock) {
  TqvSplitParent parent;
  // A top-level code has no parent; the result keeps its defaults, with no amounts to move.
  if (!code.contains(QLatin1Char('.'))) return parent;
  QString columns;
  // The names come from the fixed list above, and an empty column reads as 0.
  for (const char* column : kSplitKinds) columns += QStringLiteral(", ifnull(%1, 0) as %1").arg(QLatin1String(column));
  const int found = OpenQuery(qryTool,
                              QStringLiteral("select FID, FNo, FName%1 from t_VoucherAccount where FNo = :no").arg(columns) +
                                  (lock ? QStringLiteral(" lock in share mode") : QString()),
                              {{QStringLiteral("no"), parentCode(code)}});
  // A failed read throws, so that callers cannot mistake it for a parent with nothing to move. A
  // missing parent is no error here; ValidateRecord and placeUnderParent report it.
  if (found < 0) throw EDatabaseError(QStringLiteral("上级科目读取失败"));
  if (found == 0) return parent;
  // Copied out before the next query, which reuses qryTool and replaces this row.
  parent.id = qryTool->FieldByName(QStringLiteral("FID")).AsInteger();
  parent.no = qryTool->FieldByName(QStringLiteral("FNo")).AsString();
  parent.name = qryTool->FieldByName(QStringLiteral("FName")).AsString();
  for (const char* column : kSplitKinds) parent.kinds.insert(QLatin1String(column), qryTool->FieldByName(QLatin1String(column)).AsInteger());
  // A parent with a sub-account already keeps only roll-ups: nothing of its own moves.
  const int children = OpenQuery(qryTool,
                                 QStringLiteral("select 1 from t_VoucherAccount where LEFT(FNo, CHAR_LENGTH(:p)) = :p limit 1") +
                                     (lock ? QStringLiteral(" lock in share mode") : QString()),
                                 {{QStringLiteral("p"), parent.no + QLatin1Char('.')}});
  if (children < 0) throw EDatabaseError(QStringLiteral("下级科目读取失败"));
  if (children == 0) parent.own = ReadOwnAmounts(*qvDMBase->UniConnection1, parent.id, lock);
  return parent;
}

QString TFBaseForm_ComBase_Account::splitRefusal(const TqvSplitParent& parent, const QHash<QString, int>& kinds) {
  // The amounts will be booked on the edited account, so it must be a leaf and carry none of its
  // own. A new account, with comID -1, meets both conditions without a query.
  if (comID != -1 && AccountHasChildren(comID)) return kSplitNotLeafText;
  if (comID != -1 && AccountCarriesAmounts(comID)) return kParentInUseText;
  // The first column in which the choice differs from the parent refuses the move.
  for (auto it = parent.kinds.cbegin(); it != parent.kinds.cend(); ++it)
    if (kinds.value(it.key()) != it.value()) return kSplitKindsText;
  return QString();
}

bool TFBaseForm_ComBase_Account::askToMoveParentAmounts(const QString& code) {
  // Cleared first, so that consent given in an earlier attempt, perhaps for another code, does not
  // count for this one.
  m_moveAsked = false;
  if (!qvDMBase) return true;
  TqvSplitParent parent;
  try {
    // Read without locks, so that no other workstation waits while the question is on the screen.
    parent = readSplitParent(code, false);
  } catch (const EDatabaseError&) {
    ShowSaveFailed();
    return false;
  }
  if (!parent.own.Any()) return true;
  const QString refusal = splitRefusal(parent, chosenKinds());
  if (!refusal.isEmpty()) {
    // A conflict of kinds is settled at the direction group, the other refusals by choosing
    // another code.
    refuse(refusal == kSplitKindsText ? static_cast<QWidget*>(gb_Fdc) : edt_FNo, refusal);
    return false;
  }
  const QString question = QStringLiteral("科目“%1 %2”已有业务数据：%3。\n增加下级科目“%4”后，这些数据将移到该下级科目名下，"
                                          "上级科目的余额和发生额不变。\n是否继续？")
                               .arg(parent.no, parent.name, parent.own.Described(), code);
  // No is the default button, so a careless Enter does not move the amounts.
  if (MessageDlg(question, mtConfirmation, mbYesNo, mbNo) != mrYes) return false;
  m_moveAsked = true;
  return true;
}

bool TFBaseForm_ComBase_Account::SetExtraFields() {
  auto set = [this](const char* column, const QVariant& value) { qryList->SetFieldValue(QLatin1String(column), value); };
  // Runs before changesUsedAccount, which compares the values written here with the stored ones.
  setDirectionAndItems();

  const QString code = edt_FNo->Text().trimmed();
  m_newNo = code;
  // The descendants follow the code and full name the account has as its row is locked now.
  const bool editing = comID != -1;
  m_oldNo = editing ? StoredRecord().Value(QStringLiteral("FNo")).toString().trimmed() : QString();
  m_oldFullName = editing ? StoredRecord().Value(QStringLiteral("FFullName")).toString().trimmed() : QString();
  TqvAccountPlace place;
  // The parent's amounts are dealt with first, since that step takes the month lock and the locks
  // on the parent's rows. When it refuses, the place in the tree is not worked out.
  if (!takeParentAmounts(code) || !placeUnderParent(code, edt_FName->Text().trimmed(), &place)) return false;
  if (editing) {
    const QString refusal = inUseMoveRefusal(place.parentID, place.level);
    if (!refusal.isEmpty()) {
      refuse(edt_FNo, refusal);
      return false;
    }
  }
  set("FParentID", place.parentID);
  set("FLevel", place.level);
  set("FDetail", OpenQuery(qryTool, QStringLiteral("select 1 from t_VoucherAccount where LEFT(FNo, CHAR_LENGTH(:p)) = :p limit 1"),
                           {{QStringLiteral("p"), code + QLatin1Char('.')}}) > 0
                     ? 0
                     : 1);
  set("FCashItemID", edt_FCashItemName->Hint().toInt());
  set("FSubCashItemID", edt_FSubCashItemName->Hint().toInt());

  // The type name is turned back into its id; group 0 is left out, as in the list FillChoices
  // offers. Without a match the save stops, because the column has no value to take.
  if (OpenQuery(qryTool, QStringLiteral("select FGroupID from t_VoucherAccountGroup where FName = :n and FGroupID <> 0"),
                {{QStringLiteral("n"), edt_FGroupName->Text()}}) <= 0) {
    ShowSaveFailed();
    return false;
  }
  const int groupID = qryTool->FieldByName(QStringLiteral("FGroupID")).AsInteger();
  set("FGroupID", groupID);
  // Has to follow the setting of FGroupID, which is one of the columns compared.
  if (editing && changesUsedAccount()) {
    refuse(gb_Fdc, kKindsInUseText);
    return false;
  }
  set("FNo", code);
  set("FFullName", place.fullName);
  set("FRootID", place.rootID);
  // Also runs with an unchanged code, as a new name or type has to reach the descendants too. A
  // new account has none to move.
  return !editing || m_oldNo.isEmpty() || moveDescendants(code, place.fullName, groupID, place.rootID);
}

void TFBaseForm_ComBase_Account::setDirectionAndItems() {
  // A direction the books count as stored keeps its stored value (an empty or 0 FDC stays so).
  const int direction = Radio_Credit->isChecked() ? -1 : 1;
  if (comID == -1 || AccountDirection(StoredRecord().Value(QStringLiteral("FDC"))) != direction)
    qryList->SetFieldValue(QStringLiteral("FDC"), direction);

  int itemCount = 0;
  // Cleared beforehand, so that a kind no longer chosen does not keep its flag.
  for (const TqvItemKind& k : ItemKinds()) qryList->SetFieldValue(k.accountFlag, 0);
  if (radio_Simple->isChecked()) {
    for (const TqvItemKind& k : ItemKinds()) {
      if (cbb_FDetailName->Text() == k.caption) {
        qryList->SetFieldValue(k.accountFlag, 1);
        itemCount = 1;
      }
    }
  } else if (Radio_Mutil->isChecked()) {
    for (const TqvItemKind& k : ItemKinds()) {
      if (!kindBox(k.number)->isChecked()) continue;
      qryList->SetFieldValue(k.accountFlag, 1);
      ++itemCount;
    }
  }
  // Three ticked kinds are stored as 2. One ticked box in the multiple mode is stored as 1, and
  // FormShow then opens the account in single mode.
  qryList->SetFieldValue(QStringLiteral("FDetailID"), qMin(itemCount, 2));
}

bool TFBaseForm_ComBase_Account::takeParentAmounts(const QString& code) {
  // AfterStoreRecord moves amounts whenever this is not 0, so a value from an earlier save must
  // not remain.
  m_moveFrom = 0;
  // The month is locked just when the user has agreed to a move; an ordinary save does not hold up
  // posting.
  if (m_moveAsked) {
    // The parent's amounts move: the balances are written under the open month, as posting and
    // the openings write them.
    const TqvOpenMonth open = LockOpenMonth(*qvDMBase->UniConnection1, TqvMonthLock::Exclusive);
    if (!open.Locked()) {
      refuse(edt_FNo, open.Refusal(QStringLiteral("不能增加下级科目")));
      return false;
    }
  }
  if (!code.contains(QLatin1Char('.'))) return true;
  // Tested again as the rows are locked now: the parent may have been used, or have got its first
  // sub-account, since the question.
  const TqvSplitParent split = readSplitParent(code, true);
  // The amounts may have gone since the question; the save then goes on without moving anything.
  if (!split.own.Any()) return true;
  // If no question was asked, amounts have appeared in the meantime. The user is told to save
  // again, and that attempt puts the question.
  const QString refusal = m_moveAsked ? splitRefusal(split, chosenKinds()) : kSplitMeanwhileText;
  if (!refusal.isEmpty()) {
    refuse(edt_FNo, refusal);
    return false;
  }
  m_moveFrom = split.id;
  return true;
}

bool TFBaseForm_ComBase_Account::placeUnderParent(const QString& code, const QString& name, TqvAccountPlace* place) {
  *place = TqvAccountPlace{0, 1, NewFID, name};
  // A top-level account keeps the values set above: parent 0, level 1, itself as root and its name
  // as the full name.
  if (!code.contains(QLatin1Char('.'))) return true;
  // Read locked: a delete of the parent meanwhile is waited for, and then the parent is gone.
  const int parents = OpenQuery(qryTool,
                                QStringLiteral("select FID, FLevel, FFullName, FRootID from t_VoucherAccount"
                                               " where FNo = :no lock in share mode"),
                                {{QStringLiteral("no"), parentCode(code)}});
  if (parents <= 0) {
    // A negative count is a failed query, 0 a parent that has been deleted since ValidateRecord
    // ran.
    if (parents < 0) ShowSaveFailed();
    else refuse(edt_FNo, QStringLiteral("上一级科目代码不存在"));
    return false;
  }
  place->parentID = qryTool->FieldByName(QStringLiteral("FID")).AsInteger();
  // Worked out from the parent's stored values: a parent on level 2 gives level 3, and the full
  // name is the parent's, an underscore and the own name.
  place->level = qryTool->FieldByName(QStringLiteral("FLevel")).AsInteger() + 1;
  place->fullName = qryTool->FieldByName(QStringLiteral("FFullName")).AsString() + QLatin1Char('_') + name;
  place->rootID = qryTool->FieldByName(QStringLiteral("FRootID")).AsInteger();
  return true;
}

bool TFBaseForm_ComBase_Account::moveDescendants(const QString& code, const QString& fullName, int groupID, int rootID) {
  // When 1002.01 becomes 1003.02, its child 1002.01.05 keeps the part after the old code, .05, and
  // becomes 1003.02.05. The level is counted from FNo after it was rewritten in the same
  // statement, so the order of the assignments matters.
  const bool moved = ExecQuery(qryTool, kMoveDescendants,
                               {{QStringLiteral("newNo"), code},
                                {QStringLiteral("oldNo"), m_oldNo},
                                {QStringLiteral("oldFull"), m_oldFullName},
                                {QStringLiteral("newFull"), fullName},
                                {QStringLiteral("groupID"), groupID},
                                {QStringLiteral("rootID"), rootID},
                                {QStringLiteral("oldPrefix"), m_oldNo + QLatin1Char('.')}});
  if (!moved) refuse(edt_FNo, QStringLiteral("子节点编号更新失败"));
  return moved;
}

QString TFBaseForm_ComBase_Account::inUseMoveRefusal(int parentID, int level) {
  const int storedParent = StoredRecord().Value(QStringLiteral("FParentID")).toInt();
  // A new code under the same parent, such as 1002.01 to 1002.05, leaves the roll-ups above as
  // they are and is allowed even with amounts.
  if (parentID == storedParent) return QString();
  // A stored parent that names no account is a broken chart row (posting refuses it): the code's
  // parent may take its place.
  if (storedParent != 0 && OpenQuery(qryTool, QStringLiteral("select 1 from t_VoucherAccount where FID = :id"),
                                     {{QStringLiteral("id"), storedParent}}) == 0)
    return QString();
  if (!AccountCarriesAmounts(comID, true)) return QString();
  // Another level is the more telling reason and is named first; otherwise just the parent
  // differs.
  return level != StoredRecord().Value(QStringLiteral("FLevel")).toInt() ? kLevelInUseText : kParentInUseText;
}

bool TFBaseForm_ComBase_Account::changesUsedAccount() {
  bool changes = false;
  // The dialog disables these controls for an account in use, but the account may have been used
  // after it was opened, so they are compared again with the stored row.
  for (const char* column : kFixedOnceUsed) {
    const QVariant edited = qryList->FieldByName(QLatin1String(column)).Value();
    const QVariant stored = StoredRecord().Value(QLatin1String(column));
    // The direction by the books' rule: an empty or 0 FDC and 1 are the same debit.
    if (qstrcmp(column, "FDC") == 0 ? AccountDirection(edited) != AccountDirection(stored) : edited.toInt() != stored.toInt())
      changes = true;
  }
  // The amounts are looked up just when something differs; an account without amounts may change
  // freely.
  return changes && AccountCarriesAmounts(comID, true);
}

int TFBaseForm_ComBase_Account::AfterStoreRecord() {
  // Waits until the record is stored, because the amounts are booked on its id.
  if (m_moveFrom != 0) MoveOwnAmounts(*qvDMBase->UniConnection1, m_moveFrom, NewFID);
  // Both codes are needed when an account moves: from 1002.01 to 1003.01, the new code makes 1003
  // a parent, and the old one lets 1002 become a leaf again if nothing else is below it. A new
  // account has no old code and passes the new one twice.
  if (!ExecQuery(qryTool, kRecomputeLeaves,
                 {{QStringLiteral("id"), NewFID},
                  {QStringLiteral("code1"), m_newNo},
                  {QStringLiteral("code2"), m_oldNo.isEmpty() ? m_newNo : m_oldNo}})) {
    ShowSaveFailed();
    // A value other than 0 reports the failure to the caller.
    return 1;
  }
  return 0;
}

bool EditAccount(int mode, int id, bool interfaceAdd) {
  return ShowComDialog<TFBaseForm_ComBase_Account>(mode, id, interfaceAdd);
}
