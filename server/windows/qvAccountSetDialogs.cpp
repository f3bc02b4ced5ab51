/*
 * Builds four administration dialogs: creating an account set, editing its properties, changing
 * the listening port and setting the remote access address. Each constructor creates the widgets,
 * connects OK to btn_OKClick and Cancel to reject, and then fills the fields from the environment
 * or the given row. btn_OKClick writes through m_env.admin or m_env.store() and calls accept only
 * after success, so a refused or failed entry stays on screen for correction. The account set
 * dialogs report through showResult with a TqvAdminResult, the other two through MessageDlg.
 */
#include "qvAccountSetDialogs.h"

#include "qvAccountSetNames.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QVBoxLayout>

using namespace qvAdminText;

namespace {
// The returned row has no parent yet. The caller must hand it to addLayout, which takes ownership;
// the buttons already belong to the dialog. The stretch comes first and pushes both buttons to the
// right.
QHBoxLayout* buttonRow(QPushButton* ok, QPushButton* cancel) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(ok);
  row->addWidget(cancel);
  return row;
}
}  // namespace

TFBaseForm_CreateDatabase::TFBaseForm_CreateDatabase(QWidget* owner, const TqvServerAdminEnv& env)
    : TqvAdminDialog(owner), m_env(env) {
  setObjectName(QStringLiteral("FBaseForm_CreateDatabase"));
  setWindowTitle(QStringLiteral("新建帐套"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("什么是帐套？打个比方，一家公司要管帐，首先要准备一个空白的帐本来记帐。"), this));
  layout->addWidget(new QLabel(QStringLiteral("在软件里，这个空白的帐本就叫帐套。新建帐套相当于准备一本帐本。"), this));
  layout->addWidget(new QLabel(QStringLiteral("注意：带*号的为必须输入的项目"), this));
  GroupBox1 = new QGroupBox(QStringLiteral("新建帐套"), this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  auto* form = new QFormLayout(GroupBox1);
  edt_DataName = qvAddEdit(GroupBox1, form, QStringLiteral("*帐套号："), QStringLiteral("edt_DataName"), true);
  edt_DataCNName = qvAddEdit(GroupBox1, form, QStringLiteral("*帐套名称："), QStringLiteral("edt_DataCNName"));
  edt_Note = qvAddEdit(GroupBox1, form, QStringLiteral("说   明："), QStringLiteral("edt_Note"));
  layout->addWidget(GroupBox1);
  m_panel = qvMakeWaitPanel(this, QStringLiteral("正在创建新的帐套，请稍等......"), QStringLiteral("pnl_Create"));
  layout->addWidget(m_panel);
  btn_OK = qvMakeButton(this, QStringLiteral("确定"), QStringLiteral("btn_OK"));
  btn_Cancel = qvMakeButton(this, QStringLiteral("取消"), QStringLiteral("btn_Cancel"));
  layout->addLayout(buttonRow(btn_OK, btn_Cancel));
  m_busyDisabled = {GroupBox1, btn_OK, btn_Cancel};
  // Pairs the fields a result can name with their inputs; the two blank checks in btn_OKClick use
  // the same two values. The pointers are copied, so this must come after the edits are created.
  m_fields = {{TqvAdminField::DataName, edt_DataName}, {TqvAdminField::DataCNName, edt_DataCNName}};
  connect(btn_OK, &QPushButton::clicked, this, [this] { btn_OKClick(); });
  connect(btn_Cancel, &QPushButton::clicked, this, &TFBaseForm_CreateDatabase::reject);

  // A new set number is proposed from the context's clock, so the focus goes straight to the name,
  // the one required field still empty.
  edt_DataName->setText(qvNewDataName(m_env.context().clock()));
  edt_DataCNName->setFocus();
}

void TFBaseForm_CreateDatabase::btn_OKClick() {
  // A click that arrives while a creation is running is dropped, so one dialog cannot start a
  // second createAccountSet beside the first.
  if (IsBusy()) return;
  // The blank fields are refused here, before anything reaches MySQL.
  if (edt_DataName->text().trimmed().isEmpty()) {
    showResult(TqvAdminResult::failure(NoDataName, TqvAdminField::DataName));
    return;
  }
  if (edt_DataCNName->text().trimmed().isEmpty()) {
    showResult(TqvAdminResult::failure(NoDataCNName, TqvAdminField::DataCNName));
    return;
  }
  TqvAdminResult result;
  {
    // The busy state covers only the creation and ends with this block, before the result is shown
    // or the dialog closes. That is why result is declared outside it.
    BusyScope busy(this);
    result = m_env.admin->createAccountSet(edt_DataName->text(), edt_DataCNName->text(), edt_Note->text());
  }
  // The detail is logged after success and failure alike, whenever there is one.
  if (!result.detail.isEmpty()) m_env.store().writeLog(QStringLiteral("new account set: ") + result.detail);
  // Only a set that was really created changes the schedule; the reload comes before the dialog
  // closes.
  if (result.ok) m_env.reloadSchedule();
  showResult(result);
  if (result.ok) accept();
}

// The row is only read to fill the fields; the dialog keeps no reference to it, so the caller's
// row may go away afterwards.
TFBaseForm_PropertyDatabase::TFBaseForm_PropertyDatabase(QWidget* owner, const TqvServerAdminEnv& env,
                                                         const TqvServerListRow& row)
    : TqvAdminDialog(owner), m_env(env) {
  setObjectName(QStringLiteral("FBaseForm_PropertyDatabase"));
  setWindowTitle(QStringLiteral("帐套属性"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  edt_DataName = qvAddEdit(this, form, QStringLiteral("帐套号："), QStringLiteral("edt_DataName"), true);
  edt_DataCNName = qvAddEdit(this, form, QStringLiteral("帐套名称："), QStringLiteral("edt_DataCNName"));
  edt_ServerName = qvAddEdit(this, form, QStringLiteral("服务器名称："), QStringLiteral("edt_ServerName"));
  edt_Note = qvAddEdit(this, form, QStringLiteral("说   明："), QStringLiteral("edt_Note"));
  layout->addLayout(form);
  btn_OK = qvMakeButton(this, QStringLiteral("确定"), QStringLiteral("btn_OK"));
  btn_Cancel = qvMakeButton(this, QStringLiteral("取消"), QStringLiteral("btn_Cancel"));
  layout->addLayout(buttonRow(btn_OK, btn_Cancel));
  m_fields = {{TqvAdminField::DataName, edt_DataName}, {TqvAdminField::DataCNName, edt_DataCNName}};
  connect(btn_OK, &QPushButton::clicked, this, [this] { btn_OKClick(); });
  connect(btn_Cancel, &QPushButton::clicked, this, &TFBaseForm_PropertyDatabase::reject);

  edt_DataName->setText(row.DataName);
  edt_DataCNName->setText(row.DataCNName);
  edt_ServerName->setText(row.ServerName);
  edt_Note->setText(row.Note);
}

// Nothing is checked here: updateProperties decides, and its result names what was wrong. Success
// closes the dialog without a message.
void TFBaseForm_PropertyDatabase::btn_OKClick() {
  const TqvAdminResult result = m_env.admin->updateProperties(edt_DataName->text(), edt_DataCNName->text(),
                                                              edt_ServerName->text(), edt_Note->text());
  if (!result.ok) {
    showResult(result);
    return;
  }
  accept();
}

TFBaseForm_Port::TFBaseForm_Port(QWidget* owner, const TqvServerAdminEnv& env) : TqvAdminDialog(owner), m_env(env) {
  setObjectName(QStringLiteral("FBaseForm_Port"));
  setWindowTitle(QStringLiteral("端口设置"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("修改端口"), this));
  layout->addWidget(new QLabel(QStringLiteral("修改端口规则：只允许：100-10000之间"), this));
  auto* form = new QFormLayout;
  edt_Port = qvAddEdit(this, form, QStringLiteral("端口号："), QStringLiteral("edt_Port"));
  layout->addLayout(form);
  btn_OK = qvMakeButton(this, QStringLiteral("确定"), QStringLiteral("btn_OK"));
  btn_Cancel = qvMakeButton(this, QStringLiteral("取消"), QStringLiteral("btn_Cancel"));
  layout->addLayout(buttonRow(btn_OK, btn_Cancel));
  connect(btn_OK, &QPushButton::clicked, this, [this] { btn_OKClick(); });
  connect(btn_Cancel, &QPushButton::clicked, this, &TFBaseForm_Port::reject);

  // When no port can be read from the store the field stays empty, and OK refuses it until a
  // number is typed.
  if (const auto port = m_env.store().listenPort()) edt_Port->setText(QString::number(*port));
}

void TFBaseForm_Port::btn_OKClick() {
  bool ok = false;
  const int port = edt_Port->text().trimmed().toInt(&ok);
  // toInt clears ok for empty text, letters and numbers too large for an int. Both limits are
  // allowed: 100 and 10000 pass, 99 and 10001 do not, and " 1566 " passes because it was trimmed.
  if (!ok || port < 100 || port > 10000) {
    MessageDlg(QStringLiteral("您输入的端口号有错误,只允许输入100-10000之间的数字"), mtWarning, mbOK);
    edt_Port->setFocus();
    return;
  }
  if (!m_env.store().setListenPort(port)) {
    MessageDlg(SaveFailed, mtError, mbOK);
    return;
  }
  // The listener keeps its port while the program runs.
  MessageDlg(QStringLiteral("恭喜您,端口号修改成功\n新的端口号在服务端下次启动时生效。"), mtInformation, mbOK);
  accept();
}

TFBaseForm_FRemoteAddr::TFBaseForm_FRemoteAddr(QWidget* owner, const TqvServerAdminEnv& env)
    : TqvAdminDialog(owner), m_env(env) {
  setObjectName(QStringLiteral("FBaseForm_FRemoteAddr"));
  setWindowTitle(QStringLiteral("远程接入地址设置（异地办公）"));
  auto* layout = new QVBoxLayout(this);
  auto* text = new QLabel(QStringLiteral(
      "远程接入地址用于异地的门店或仓库共用同一个帐套：需要固定的IP地址或可以解析的域名。"
      "在局域网内或单机使用时不需要设置。"), this);
  text->setWordWrap(true);
  layout->addWidget(text);
  edt_IsActive = new QCheckBox(QStringLiteral("启用远程接入地址"), this);
  edt_IsActive->setObjectName(QStringLiteral("edt_IsActive"));
  layout->addWidget(edt_IsActive);
  auto* form = new QFormLayout;
  edt_Addr = qvAddEdit(this, form, QStringLiteral("远程地址："), QStringLiteral("edt_Addr"));
  layout->addLayout(form);
  btn_OK = qvMakeButton(this, QStringLiteral("确定"), QStringLiteral("btn_OK"));
  btn_Cancel = qvMakeButton(this, QStringLiteral("取消"), QStringLiteral("btn_Cancel"));
  layout->addLayout(buttonRow(btn_OK, btn_Cancel));
  connect(edt_IsActive, &QCheckBox::toggled, edt_Addr, &QLineEdit::setEnabled);
  connect(btn_OK, &QPushButton::clicked, this, [this] { btn_OKClick(); });
  connect(btn_Cancel, &QPushButton::clicked, this, &TFBaseForm_FRemoteAddr::reject);

  const TqvRemoteAddress stored = m_env.store().remoteAddress().value_or(TqvRemoteAddress{});
  // Only a stored 1 ticks the box; with nothing stored the default-constructed TqvRemoteAddress is
  // used.
  edt_IsActive->setChecked(stored.IsActive == 1);
  edt_Addr->setText(stored.Address);
  // toggled is emitted only on a change. A new box is unticked, so setChecked(false) above sends
  // nothing and the address would stay editable; the starting state is therefore set directly.
  edt_Addr->setEnabled(edt_IsActive->isChecked());
}

void TFBaseForm_FRemoteAddr::btn_OKClick() {
  const QString address = edt_Addr->text().trimmed();
  // The address is required only while the box is ticked; switched off, it may be saved empty.
  if (edt_IsActive->isChecked() && address.isEmpty()) {
    MessageDlg(QStringLiteral("请输入远程接入地址"), mtWarning, mbOK);
    edt_Addr->setFocus();
    return;
  }
  // The address is saved even when the box is unticked, so switching remote access off does not
  // lose it and the dialog shows it again next time.
  if (!m_env.store().setRemoteAddress({edt_IsActive->isChecked() ? 1 : 0, address})) {
    MessageDlg(SaveFailed, mtError, mbOK);
    return;
  }
  MessageDlg(QStringLiteral("恭喜您,远程接入地址设置成功"), mtInformation, mbOK);
  accept();
}
