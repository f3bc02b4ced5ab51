/*
 * Shows the company row in a form of line editors and writes it back. One list of columns drives
 * the form, the load and the SQL, so a field is added or removed in that list alone. LoadData must
 * run before SaveData, because the FID it remembers decides between an update and an insert.
 */
#include "qvCompanyForm.h"

#include "qvConnection.h"
#include "qvDMBase.h"
#include "qvMessageDlg.h"
#include "qvSaveCloseButtons.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The columns the window edits, with their labels; names come from here only.
const QList<QPair<QString, QString>>& companyColumns() {
  // Each name serves as table column, query parameter and editor key at once, so it must match the
  // table exactly.
  static const QList<QPair<QString, QString>> columns{
      {QStringLiteral("FName"), QStringLiteral("公司名称")}, {QStringLiteral("FTel"), QStringLiteral("电话")},
      {QStringLiteral("FFax"), QStringLiteral("传真")},      {QStringLiteral("FAddress"), QStringLiteral("地址")},
      {QStringLiteral("FPostCode"), QStringLiteral("邮编")}, {QStringLiteral("FContact"), QStringLiteral("联系人")},
      {QStringLiteral("FEmail"), QStringLiteral("电子邮件")}, {QStringLiteral("FTaxNo"), QStringLiteral("税号")},
      {QStringLiteral("FBankName"), QStringLiteral("开户银行")}, {QStringLiteral("FBankNo"), QStringLiteral("银行帐号")},
      {QStringLiteral("FNote"), QStringLiteral("备注")},
  };
  return columns;
}
}  // namespace

TFShellCompany::TFShellCompany(TqvDMBase& dm, QWidget* owner) : TFBaseForm(owner), m_dm(dm) {
  setObjectName(QStringLiteral("TFShellCompany"));
  setWindowTitle(QStringLiteral("公司信息"));
  auto* form = new QFormLayout;
  for (const auto& [column, label] : companyColumns()) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QStringLiteral("edt_") + column);
    form->addRow(label + QStringLiteral(":"), edit);
    // The map is keyed by column name, which lets loading and saving find an editor without a
    // member for each one.
    m_editors.insert(column, edit);
  }
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(qvSaveCloseButtons(this, btnSave, btnClose, [this] { return SaveData(); }));
}

bool TFShellCompany::LoadData() {
  try {
    TqvQuery q(m_dm.UniConnection1);
    q.SetSQL(QStringLiteral("select * from t_comCompany order by FID limit 1"));
    q.Open();
    // An empty table gives 0 here and blank editors below, which makes the next save an insert.
    m_id = q.IsEmpty() ? 0 : q.FieldByName(QStringLiteral("FID")).AsInteger();
    for (auto it = m_editors.begin(); it != m_editors.end(); ++it)
      it.value()->setText(q.IsEmpty() ? QString() : q.FieldByName(it.key()).AsString());
    return true;
  } catch (const std::exception& e) {
    MessageDlg(QStringLiteral("读取公司信息失败: %1").arg(QString::fromUtf8(e.what())), mtError, mbOK);
    return false;
  }
}

bool TFShellCompany::SaveData() {
  if (m_editors.value(QStringLiteral("FName"))->text().trimmed().isEmpty()) {
    MessageDlg(QStringLiteral("公司名称不能为空"), mtWarning, mbOK);
    return false;
  }
  // Three lists are built for the two statements: FTel becomes "FTel = :FTel" for the update, and
  // "FTel" with ":FTel" for the insert. Only names are joined into the SQL; the typed values go in
  // as parameters.
  QStringList sets, names, values;
  for (const auto& pair : companyColumns()) {
    sets << pair.first + QStringLiteral(" = :") + pair.first;
    names << pair.first;
    values << QStringLiteral(":") + pair.first;
  }
  try {
    TqvTransaction save(*m_dm.UniConnection1);
    TqvQuery q(m_dm.UniConnection1);
    if (m_id > 0)
      q.SetSQL(QStringLiteral("update t_comCompany set %1 where FID = :FID").arg(sets.join(QStringLiteral(", "))));
    else
      q.SetSQL(QStringLiteral("insert into t_comCompany(FID, %1) values(:FID, %2)").arg(names.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))));
    // The first row gets FID 1, in line with the table holding a single row.
    q.SetParam(QStringLiteral("FID"), m_id > 0 ? m_id : 1);
    for (const auto& pair : companyColumns()) q.SetParam(pair.first, m_editors.value(pair.first)->text().trimmed());
    q.ExecSQL();
    save.commit();
    // Set only after the commit, so a failed insert is tried again as an insert, and the save
    // after a successful one updates row 1 instead of inserting it twice.
    if (m_id <= 0) m_id = 1;
    return true;
  } catch (const std::exception& e) {
    MessageDlg(QStringLiteral("保存公司信息失败: %1").arg(QString::fromUtf8(e.what())), mtError, mbOK);
    return false;
  }
}
