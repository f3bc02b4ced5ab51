/*
 * Lets an administrator edit the rows of t_comParameters through editors built from one fixed
 * table of parameters. The constructor makes an editor for each table row, LoadData fills the
 * editors and keeps the values read in m_loaded, and SaveData writes back only what differs from
 * them. m_loaded is also the reference for detecting changes made by others, so LoadData has to
 * succeed before SaveData is called. Saving runs in one transaction: either all changed parameters
 * are stored or none.
 */
#include "qvSysParamsForm.h"

#include "qvConnection.h"
#include "qvDMBase.h"
#include "qvMessageDlg.h"
#include "qvQuery.h"
#include "qvSaveCloseButtons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// How a parameter is shown and which column of t_comParameters holds it (FTypeID).
enum class TqvParamKind { Switch, Choice, Rate, Account, Date };

// One row drives the editor, the column read and written, and the messages. The name is both the
// FName key in the database and the end of the editor's object name, so changing it affects both.
// Group and caption are read as UTF-8, the name as Latin-1.
struct TqvParamSpec {
  const char* group;
  const char* name;
  TqvParamKind kind;
  const char* caption;
};

// The parameters the modules read, in the window's order; names and columns come from here only.
const TqvParamSpec kParams[] = {
    {"审核与权限", "FUseCheck", TqvParamKind::Switch, "启用审核流程与操作权限"},
    {"审核与权限", "FSaveCheck", TqvParamKind::Switch, "保存时同时审核"},
    {"库存", "FNoNegativeStock", TqvParamKind::Switch, "不允许负库存"},
    {"库存", "FAskNegativeStock", TqvParamKind::Switch, "库存不足时提示"},
    {"价格与单据", "FPriceIncludeTax", TqvParamKind::Switch, "单价含税"},
    {"价格与单据", "FTaxRate", TqvParamKind::Rate, "税率(%)："},
    {"价格与单据", "FNoPriceChangeMark", TqvParamKind::Switch, "不标记价格变动"},
    {"价格与单据", "FSalePriceVariationHint", TqvParamKind::Switch, "关闭销售单价变动提示"},
    {"价格与单据", "FWidthHeightLength", TqvParamKind::Choice, "长宽高："},
    {"价格与单据", "FPrintFooterMark", TqvParamKind::Switch, "打印页脚标记"},
    {"凭证", "FVoucherNewVchUseNumber", TqvParamKind::Switch, "新凭证号取断号"},
    {"凭证", "FVoucherFFormNumberReadOnly", TqvParamKind::Switch, "凭证号不允许修改"},
    {"凭证", "FVoucherCashItemNoNull", TqvParamKind::Switch, "现金流量主表项目必须指定"},
    {"凭证", "FVoucherSubCashItemNoNull", TqvParamKind::Switch, "现金流量附表项目必须指定"},
    {"凭证", "FProfitAccount", TqvParamKind::Account, "本年利润科目："},
    {"凭证", "FProfitAssignAccount", TqvParamKind::Account, "利润分配科目："},
    {"会计日期(只读)", "FVoucherStartDate", TqvParamKind::Date, "凭证启用期间："},
    {"会计日期(只读)", "FVoucherAccDate", TqvParamKind::Date, "当前会计期间："},
    {"会计日期(只读)", "FAccFirstDate", TqvParamKind::Date, "库存启用日期："},
    {"会计日期(只读)", "FAccCloseDate", TqvParamKind::Date, "库存结帐日期："},
};

// The caption without its colon, for messages and a new row's note.
QString plainCaption(const TqvParamSpec& p) { return QString::fromUtf8(p.caption).remove(QStringLiteral("：")); }

// Gives nullptr for a name outside the table; LoadData uses this to pass over rows that the window
// does not show.
const TqvParamSpec* specOf(const QString& name) {
  for (const TqvParamSpec& p : kParams)
    if (name == QLatin1String(p.name)) return &p;
  return nullptr;
}

// The number is written as FTypeID when a row is inserted, and columnOf picks the column by it, so
// the two cannot disagree. Choice and Account both hold an integer and share 1.
int typeOf(TqvParamKind kind) {
  switch (kind) {
    case TqvParamKind::Switch: return 2;
    case TqvParamKind::Rate: return 4;
    case TqvParamKind::Date: return 5;
    case TqvParamKind::Choice:
    case TqvParamKind::Account: break;
  }
  return 1;
}

// A Rate, for example, has type 4 and so lives in FFloatValue. The result is put into the SQL text
// as a column name, which cannot be a bound parameter, so it has to come from this fixed set.
QString columnOf(TqvParamKind kind) {
  switch (typeOf(kind)) {
    case 2: return QStringLiteral("FBoolValue");
    case 4: return QStringLiteral("FFloatValue");
    case 5: return QStringLiteral("FDatetimeValue");
  }
  return QStringLiteral("FIntValue");
}

// A value of the kind as read from its column (rates to the window's two decimals).
QVariant storedValue(TqvParamKind kind, const TqvField& field) {
  switch (kind) {
    case TqvParamKind::Switch: return field.AsBoolean() ? 1 : 0;
    // A stored 6.125 becomes 612.5, rounds to 613 and is returned as 6.13, the precision the spin
    // box can show. Without this, an untouched rate could look changed.
    case TqvParamKind::Rate: return qRound64(field.AsFloat() * 100) / 100.0;
    // An empty date is still a valid QVariant holding an empty string, which keeps it apart from a
    // parameter that has no row at all.
    case TqvParamKind::Date: return field.IsNull() ? QVariant(QString()) : QVariant(field.AsDate().toString(Qt::ISODate));
    case TqvParamKind::Choice:
    case TqvParamKind::Account: break;
  }
  return field.AsInteger();
}

// An invalid value stands for a missing row and equals only another missing row, not 0. Valid
// values are compared in whole hundredths, so 13 and 13.004 both give 1300 and count as equal.
// This suits the numeric kinds only; dates never get here.
bool sameValue(const QVariant& a, const QVariant& b) {
  if (a.isValid() != b.isValid()) return false;
  return !a.isValid() || qRound64(a.toDouble() * 100) == qRound64(b.toDouble() * 100);
}

// A refusal inside the save's transaction: it rolls back and shows the text.
struct TqvRefusal {
  QString text;
};
}  // namespace

TFShellSysParams::TFShellSysParams(TqvDMBase& dm, QWidget* owner) : TFBaseForm(owner), m_dm(dm) {
  setObjectName(QStringLiteral("TFShellSysParams"));
  setWindowTitle(QStringLiteral("系统参数"));
  auto* layout = new QVBoxLayout(this);
  // The document switches on the left, the voucher ones and the dates on the right.
  auto* columns = new QHBoxLayout;
  QVBoxLayout* sides[] = {new QVBoxLayout, new QVBoxLayout};
  for (QVBoxLayout* side : sides) columns->addLayout(side);
  layout->addLayout(columns);
  QHash<QString, QFormLayout*> groups;
  for (const TqvParamSpec& p : kParams) {
    const QString group = QString::fromUtf8(p.group);
    // The lookup inserts a null entry for a new group, and the reference lets the form be stored
    // in it below. Nothing else may be inserted into groups while the reference is in use.
    QFormLayout*& form = groups[group];
    if (!form) {
      auto* box = new QGroupBox(group, this);
      form = new QFormLayout(box);
      // The new group is already counted here: the first three groups see sizes 1 to 3 and go
      // left, the fourth and fifth go right. Reordering the table's groups therefore moves the
      // boxes.
      sides[groups.size() <= 3 ? 0 : 1]->addWidget(box);
    }
    const QString name = QString::fromLatin1(p.name);
    const QString caption = QString::fromUtf8(p.caption);
    QWidget* editor = nullptr;
    switch (p.kind) {
      case TqvParamKind::Switch: {
        auto* check = new QCheckBox(caption, this);
        check->setObjectName(QStringLiteral("chk_") + name);
        form->addRow(check);
        editor = check;
        break;
      }
      case TqvParamKind::Rate: {
        auto* rate = new QDoubleSpinBox(this);
        rate->setObjectName(QStringLiteral("edt_") + name);
        rate->setRange(0, 100);
        rate->setDecimals(2);
        form->addRow(caption, rate);
        editor = rate;
        break;
      }
      case TqvParamKind::Choice:
      case TqvParamKind::Account: {
        auto* combo = new QComboBox(this);
        combo->setObjectName(QStringLiteral("cbx_") + name);
        // Only the fixed choices are added here; the account boxes are filled by LoadData, because
        // their entries come from the database. The number beside each text is what gets stored.
        if (p.kind == TqvParamKind::Choice) {
          combo->addItem(QStringLiteral("不用"), 0);
          combo->addItem(QStringLiteral("乘积计入数量"), 1);
          combo->addItem(QStringLiteral("乘积计入单价"), 2);
        }
        form->addRow(caption, combo);
        editor = combo;
        break;
      }
      case TqvParamKind::Date: {
        auto* date = new QLineEdit(this);
        date->setObjectName(QStringLiteral("edt_") + name);
        date->setReadOnly(true);
        // Shown, not edited: the window's background, so that it does not look as if it could be typed in.
        QPalette look = date->palette();
        look.setBrush(QPalette::Base, look.brush(QPalette::Window));
        date->setPalette(look);
        form->addRow(caption, date);
        editor = date;
        break;
      }
    }
    m_editors.insert(name, editor);
  }
  for (QVBoxLayout* side : sides) side->addStretch(1);
  // Saving the check together with the document only means something in the workflow.
  auto* useCheck = static_cast<QCheckBox*>(Editor(QStringLiteral("FUseCheck")));
  auto* saveCheck = Editor(QStringLiteral("FSaveCheck"));
  // Only the enabled state follows the first box. The tick in the second one is kept, and SaveData
  // reads it even while it is disabled.
  connect(useCheck, &QCheckBox::toggled, saveCheck, &QWidget::setEnabled);

  lbl_Note = new QLabel(QStringLiteral("修改后的系统参数在重新登录后生效(系统 → 重新登录)。"), this);
  lbl_Note->setObjectName(QStringLiteral("lbl_Note"));
  layout->addWidget(lbl_Note);
  layout->addLayout(qvSaveCloseButtons(this, btnSave, btnClose, [this] { return SaveData(); }));
}

// With `locked`, the share lock holds the user's row until the transaction ends, so the right
// cannot be withdrawn between this check and the commit. A user without a row, or with a null
// flag, is no administrator.
bool TFShellSysParams::isAdministrator(bool locked) {
  TqvQuery q(m_dm.UniConnection1);
  q.SetSQL(QStringLiteral("select IfNull(FIsSystem, 0) as FIsSystem from t_comUser where FID = :id") +
           (locked ? QStringLiteral(" lock in share mode") : QString()));
  q.SetParam(QStringLiteral("id"), m_dm.FUserID);
  q.Open();
  return !q.IsEmpty() && q.FieldByName(QStringLiteral("FIsSystem")).AsInteger() == 1;
}

// Returns false, after a message, when the user is no administrator or a read fails.
bool TFShellSysParams::LoadData() {
  try {
    if (!isAdministrator(false)) {
      MessageDlg(QStringLiteral("只有系统管理员才能设置系统参数"), mtWarning, mbOK);
      return false;
    }
    TqvQuery accounts(m_dm.UniConnection1);
    accounts.SetSQL(QStringLiteral("select FID, FNo, FName from t_voucheraccount order by FNo"));
    accounts.Open();
    TqvQuery q(m_dm.UniConnection1);
    q.SetSQL(QStringLiteral("select * from t_comParameters"));
    q.Open();
    // Emptied before reading, so that a row deleted since an earlier load does not survive as an
    // old value.
    m_loaded.clear();
    for (q.First(); !q.Eof(); q.Next()) {
      const QString name = q.FieldByName(QStringLiteral("FName")).AsString();
      // A parameter without a row gets no entry in m_loaded, and SaveData relies on that to choose
      // between insert and update.
      if (const TqvParamSpec* p = specOf(name)) m_loaded.insert(name, storedValue(p->kind, q.FieldByName(columnOf(p->kind))));
    }
    for (const TqvParamSpec& p : kParams) {
      const QString name = QString::fromLatin1(p.name);
      // For a missing row this is an invalid QVariant, which converts to 0 or an empty string: the
      // box is unticked, the rate is 0 and the list shows its first entry.
      const QVariant value = m_loaded.value(name);
      QWidget* editor = Editor(name);
      if (auto* check = qobject_cast<QCheckBox*>(editor)) check->setChecked(value.toInt() == 1);
      else if (auto* rate = qobject_cast<QDoubleSpinBox*>(editor)) rate->setValue(value.toDouble());
      else if (auto* date = qobject_cast<QLineEdit*>(editor)) date->setText(value.toString().isEmpty() ? QStringLiteral("未设置") : value.toString());
      else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        if (p.kind == TqvParamKind::Account) {
          combo->clear();
          // The empty entry carries 0, meaning that no account is set. The accounts query is read
          // once and walked again from First for each account box.
          combo->addItem(QString(), 0);
          for (accounts.First(); !accounts.Eof(); accounts.Next())
            combo->addItem(accounts.FieldByName(QStringLiteral("FNo")).AsString() + QLatin1Char(' ') +
                               accounts.FieldByName(QStringLiteral("FName")).AsString(),
                           accounts.FieldByName(QStringLiteral("FID")).AsInteger());
          // A stored key without its account stays as it is unless the user chooses another.
          if (value.toInt() > 0 && combo->findData(value.toInt()) < 0)
            combo->addItem(QStringLiteral("内码 %1 (科目不存在)").arg(value.toInt()), value.toInt());
        }
        // findData gives -1 for a value that is not in the list, and max turns it into the first
        // entry, whose data is 0.
        combo->setCurrentIndex(std::max(0, combo->findData(value.toInt())));
      }
    }
    // toggled fires only when the tick changes, so a box that was already off would leave its
    // partner enabled; the state is therefore set here as well.
    Editor(QStringLiteral("FSaveCheck"))->setEnabled(m_loaded.value(QStringLiteral("FUseCheck")).toInt() == 1);
    return true;
  } catch (const std::exception& e) {
    MessageDlg(QStringLiteral("读取系统参数失败: %1").arg(QString::fromUtf8(e.what())), mtError, mbOK);
    return false;
  }
}

// Gives the numbers in the form storedValue uses, so that the two can be compared. A combo box
// answers with its entry's data, not its text. The read-only dates give an invalid value, and
// SaveData skips them before asking.
QVariant TFShellSysParams::shownValue(const QString& name) const {
  QWidget* editor = Editor(name);
  if (auto* check = qobject_cast<QCheckBox*>(editor)) return check->isChecked() ? 1 : 0;
  if (auto* rate = qobject_cast<QDoubleSpinBox*>(editor)) return rate->value();
  if (auto* combo = qobject_cast<QComboBox*>(editor)) return combo->currentData().toInt();
  return {};
}

// True means that the transaction was committed, even when nothing differed and no row was
// written. On false a message has been shown and m_loaded is unchanged.
bool TFShellSysParams::SaveData() {
  QHash<QString, QVariant> written;
  try {
    TqvTransaction save(*m_dm.UniConnection1);
    // Checked again although LoadData did so, because the right may have been withdrawn while the
    // window was open.
    if (!isAdministrator(true)) throw TqvRefusal{QStringLiteral("只有系统管理员才能设置系统参数")};
    TqvQuery q(m_dm.UniConnection1);
    for (const TqvParamSpec& p : kParams) {
      if (p.kind == TqvParamKind::Date) continue;
      const QString name = QString::fromLatin1(p.name);
      const QVariant shown = shownValue(name);
      const QVariant loaded = m_loaded.value(name);
      // A missing row counts as 0 here, so an untouched parameter does not create one. With no
      // FTaxRate row, 0.00 is skipped, while 13 compares as 1300 against 0 and leads to an insert.
      if (sameValue(shown, loaded.isValid() ? loaded : QVariant(0))) continue;
      const QString column = columnOf(p.kind);
      // The stored value must still be the one the window showed: another workstation may have
      // changed the parameter since.
      q.SetSQL(QStringLiteral("select %1 from t_comParameters where FName = :name for update").arg(column));
      q.SetParam(QStringLiteral("name"), name);
      q.Open();
      // No row gives an invalid value, so a row that another user added or deleted since loading
      // also fails the comparison below, not only a changed value.
      const QVariant stored = q.IsEmpty() ? QVariant() : storedValue(p.kind, q.FieldByName(column));
      if (!sameValue(stored, loaded))
        throw TqvRefusal{QStringLiteral("系统参数“%1”已被其他用户修改，请关闭本窗口后重新打开").arg(plainCaption(p))};
      // The chosen account may have been deleted since the list was filled. The share lock keeps
      // it in place until the commit; 0 means no account and needs no check.
      if (p.kind == TqvParamKind::Account && shown.toInt() > 0) {
        q.SetSQL(QStringLiteral("select FID from t_voucheraccount where FID = :id lock in share mode"));
        q.SetParam(QStringLiteral("id"), shown.toInt());
        q.Open();
        if (q.IsEmpty()) throw TqvRefusal{QStringLiteral("所选的%1已不存在").arg(plainCaption(p))};
      }
      if (stored.isValid())
        q.SetSQL(QStringLiteral("update t_comParameters set %1 = :value where FName = :name").arg(column));
      else
        q.SetSQL(QStringLiteral("insert into t_comParameters (FName, FTypeID, %1, FNote) values (:name, :type, :value, :note)").arg(column));
      q.SetParam(QStringLiteral("name"), name);
      q.SetParam(QStringLiteral("value"), shown);
      // Only the insert statement has these two placeholders; an update leaves the row's type and
      // note as they are.
      if (!stored.isValid()) {
        q.SetParam(QStringLiteral("type"), typeOf(p.kind));
        q.SetParam(QStringLiteral("note"), plainCaption(p));
      }
      q.ExecSQL();
      // Collected apart from m_loaded, because a later parameter may still be refused and roll
      // this one back.
      written.insert(name, shown);
    }
    save.commit();
  } catch (const TqvRefusal& refusal) {
    MessageDlg(refusal.text, mtWarning, mbOK);
    return false;
  } catch (const std::exception& e) {
    MessageDlg(QStringLiteral("保存系统参数失败: %1").arg(QString::fromUtf8(e.what())), mtError, mbOK);
    return false;
  }
  // Reached only after the commit. The new values replace the loaded ones, so a second save from
  // the same window does not take its own changes for another user's.
  m_loaded.insert(written);
  // Only the answer is recorded; the new sign-in is not started here. The result is true whichever
  // button is chosen, since the data is already stored.
  m_reloginAsked = MessageDlg(QStringLiteral("系统参数已保存，重新登录后生效。是否现在重新登录?"), mtConfirmation, mbYesNo, mbYes) == mrYes;
  return true;
}
