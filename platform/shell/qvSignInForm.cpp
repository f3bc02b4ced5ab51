/*
 * Takes the user from the server's list of account sets to a filled session. The first show starts
 * a fetch on a worker thread, and its answer comes back to setsArrived, which retries or fills the
 * set box. Choosing a set opens the shared connection and loads its users, and signing in fills
 * the session before the dialog accepts. m_chosenSet ties these steps together: it is -1 unless a
 * set is open and its users were read.
 */
#include "qvSignInForm.h"

#include "qvMessageDlg.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {
// The pause between two tries while the server does not take the connection.
constexpr int kRetryPauseMs = 250;
}  // namespace

TFShellSignIn::TFShellSignIn(const TqvClientSettings& settings, TqvDMBase& dm, QWidget* owner)
    : TFBaseForm(owner), m_settings(settings), m_dm(dm) {
  setObjectName(QStringLiteral("TFShellSignIn"));
  setWindowTitle(QStringLiteral("登录"));
  cboAccountSet = new QComboBox(this);
  cboAccountSet->setObjectName(QStringLiteral("cboAccountSet"));
  cboUser = new QComboBox(this);
  cboUser->setObjectName(QStringLiteral("cboUser"));
  btnSignIn = new QPushButton(QStringLiteral("登录"), this);
  btnSignIn->setObjectName(QStringLiteral("btnSignIn"));
  btnSignIn->setEnabled(false);
  btnRefresh = new QPushButton(QStringLiteral("刷新"), this);
  btnRefresh->setObjectName(QStringLiteral("btnRefresh"));
  btnCancel = new QPushButton(QStringLiteral("取消"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  lblStatus = new QLabel(this);
  lblStatus->setObjectName(QStringLiteral("lblStatus"));
  lblStatus->setWordWrap(true);

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("帐套:"), cboAccountSet);
  form->addRow(QStringLiteral("用户:"), cboUser);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnRefresh);
  buttons->addStretch();
  buttons->addWidget(btnSignIn);
  buttons->addWidget(btnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(lblStatus);
  layout->addLayout(buttons);
  resize(420, 180);

  // activated fires only for a choice made by the user, so the setCurrentIndex call inside
  // setChosen does not start setChosen again.
  connect(cboAccountSet, &QComboBox::activated, this, &TFShellSignIn::setChosen);
  // This signal also fires while the box is cleared and filled by code. setChosen keeps
  // m_chosenSet at -1 while it clears the box, so no hint appears for a set that is not open.
  connect(cboUser, &QComboBox::currentIndexChanged, this, [this] {
    if (m_chosenSet >= 0) showUserHint();
  });
  connect(btnSignIn, &QPushButton::clicked, this, &TFShellSignIn::signIn);
  connect(btnRefresh, &QPushButton::clicked, this, &TFShellSignIn::RefreshAccountSets);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFShellSignIn::showEvent(QShowEvent* event) {
  TFBaseForm::showEvent(event);
  if (!m_fetchedOnce) {
    m_fetchedOnce = true;
    RefreshAccountSets();
  }
}

// m_fetching stays true through all the retries, so a second call during them does nothing. The
// clock starts here and not in askServer, so that the tries share one time limit.
void TFShellSignIn::RefreshAccountSets() {
  if (m_fetching) return;
  m_fetching = true;
  btnRefresh->setEnabled(false);
  lblStatus->setText(QStringLiteral("正在连接服务器 %1:%2 ...").arg(m_settings.serverHost).arg(m_settings.serverPort));
  m_fetchClock.start();
  askServer();
}

// The worker gets its own copy of the settings and a shared reply, so it never touches the window
// and may outlive it. The reply is read only after finished, in the window's thread.
void TFShellSignIn::askServer() {
  auto reply = std::make_shared<TqvAccountSetReply>();
  const TqvClientSettings settings = m_settings;
  QThread* worker = QThread::create([reply, settings] { *reply = qvFetchAccountSets(settings); });
  QPointer<TFShellSignIn> self(this);
  connect(worker, &QThread::finished, worker, &QObject::deleteLater);
  connect(worker, &QThread::finished, this, [self, reply] {
    if (self) self->setsArrived(*reply);
  });
  worker->start();
}

void TFShellSignIn::setsArrived(const TqvAccountSetReply& reply) {
  // Nobody listens yet: ask again, the last time once the retry time is over, so that the
  // error shows only after it.
  const qint64 left = m_retryMs - m_fetchClock.elapsed();
  if (!reply.reached && left > 0 && isVisible()) {
    // The pause is cut to the time left: with 5000 ms allowed and 4900 gone, the next try comes
    // after 100 ms, not 250.
    QTimer::singleShot(int(qMin<qint64>(kRetryPauseMs, left)), this, &TFShellSignIn::askServer);
    return;
  }
  m_fetching = false;
  btnRefresh->setEnabled(true);
  m_sets = reply.sets;
  cboAccountSet->clear();
  cboUser->clear();
  m_users.clear();
  m_chosenSet = -1;
  btnSignIn->setEnabled(false);
  if (!reply.ok) {
    lblStatus->setText(reply.error);
    MessageDlg(reply.error, mtError, mbOK);
    return;
  }
  for (const TqvAccountSetData& set : m_sets) cboAccountSet->addItem(set.DataCNName);
  m_refusedNote = reply.refused > 0 ? QStringLiteral(" (有 %1 个帐套的连接数据无效,已略过)").arg(reply.refused) : QString();
  lblStatus->setText((m_sets.isEmpty() ? QStringLiteral("服务器上没有可用的帐套") : QStringLiteral("请选择帐套和用户")) + m_refusedNote);
  // Adding the first item selects it, which would show a set as chosen although its connection is
  // not open.
  cboAccountSet->setCurrentIndex(-1);
  int preferred = -1;
  for (int i = 0; i < m_sets.size() && !m_preferredSet.isEmpty(); ++i)
    if (m_sets.at(i).DataName == m_preferredSet) preferred = i;
  if (preferred >= 0) setChosen(preferred);
  else if (m_sets.size() == 1) setChosen(0);
}

// Only stores the names; setsArrived and setChosen use them, so call this before the list arrives.
void TFShellSignIn::Prefer(const QString& dataName, const QString& userName) {
  m_preferredSet = dataName;
  m_preferredUser = userName;
}

// Everything of the previous set is dropped first, so a bad index or a failed open leaves no users
// and a disabled sign-in button.
void TFShellSignIn::setChosen(int index) {
  m_chosenSet = -1;
  cboUser->clear();
  m_users.clear();
  btnSignIn->setEnabled(false);
  if (index < 0 || index >= m_sets.size()) return;
  cboAccountSet->setCurrentIndex(index);
  const TqvAccountSetData& set = m_sets.at(index);
  try {
    qvOpenAccountSet(m_dm, set);
    m_users = qvLoadSetUsers(m_dm);
  } catch (const std::exception& e) {
    // The open may have succeeded and only the reading of users failed, so the connection is
    // closed in either case.
    m_dm.UniConnection1->Close();
    const QString text = QStringLiteral("无法打开帐套「%1」: %2").arg(set.DataCNName, QString::fromUtf8(e.what()));
    lblStatus->setText(text);
    MessageDlg(text, mtError, mbOK);
    return;
  }
  m_chosenSet = int(index);
  for (const TqvSetUser& user : m_users) cboUser->addItem(user.name);
  // The user is preselected only in the preferred set; the same name in another set is not picked
  // up.
  if (set.DataName == m_preferredSet && cboUser->findText(m_preferredUser) >= 0)
    cboUser->setCurrentIndex(cboUser->findText(m_preferredUser));
  btnSignIn->setEnabled(!m_users.isEmpty());
  showUserHint();
}

void TFShellSignIn::showUserHint() {
  // A list of users always has one selected: the hint names it and the next step.
  QString hint = QStringLiteral("请选择用户");
  if (m_users.isEmpty()) hint = QStringLiteral("帐套中没有有效的用户");
  else if (cboUser->currentIndex() >= 0)
    hint = QStringLiteral("按「登录」以用户「%1」进入帐套「%2」")
               .arg(cboUser->currentText(), cboAccountSet->currentText());
  lblStatus->setText(hint + m_refusedNote);
}

void TFShellSignIn::signIn() {
  // The box was filled in the order of m_users, so its index also selects the user record.
  const int user = cboUser->currentIndex();
  if (m_chosenSet < 0 || user < 0 || user >= m_users.size()) {
    MessageDlg(QStringLiteral("请选择帐套和用户"), mtWarning, mbOK);
    return;
  }
  try {
    // The session is filled before accept, so a failure leaves the window open for another try.
    // After OK, m_chosenSet is therefore a valid index.
    qvFillSession(m_dm, m_users.at(user), qvThisWorkstation());
  } catch (const std::exception& e) {
    MessageDlg(QStringLiteral("读取帐套参数失败: %1").arg(QString::fromUtf8(e.what())), mtError, mbOK);
    return;
  }
  accept();
}
