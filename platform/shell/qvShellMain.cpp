/*
 * Shows the modules' windows as tabs of one main window and passes open, focus and close commands
 * between the menu, the messages the modules send and m_services. m_tabs ties a route to its page
 * and window handle; a tab goes when the module says its window is closed, not when the user asks.
 * Menu picks and messages meet in OpenWindow(), which keeps one tab per route. The online session
 * runs beside this and reports through signals. Signing in again requires that the windows are
 * closed and the old session has ended, in that order.
 */
#include "qvShellMain.h"

#include "qvCompanyForm.h"
#include "qvExceptionGuard.h"
#include "qvGBK.h"
#include "qvMessageDlg.h"
#include "qvOnlineSession.h"
#include "qvSessionData.h"
#include "qvSignInForm.h"
#include "qvSysParamsForm.h"
#include "qvTabPage.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>

TFShellMain::TFShellMain(TqvDMBase& dm, QList<TqvMenuEntry> entries, QWidget* parent)
    : QMainWindow(parent), m_dm(dm), m_entries(std::move(entries)) {
  setObjectName(QStringLiteral("TFShellMain"));
  setWindowTitle(QStringLiteral("Quorvel 财务与进销存管理"));
  pgcWindows = new QTabWidget(this);
  pgcWindows->setObjectName(QStringLiteral("pgcWindows"));
  pgcWindows->setTabsClosable(true);
  pgcWindows->setDocumentMode(true);
  setCentralWidget(pgcWindows);
  pgcWindows->installEventFilter(this);
  connect(pgcWindows, &QTabWidget::tabCloseRequested, this, [this](int index) { CloseTab(index); });
  connect(pgcWindows, &QTabWidget::currentChanged, this, &TFShellMain::tabChanged);

  lblAccountSet = new QLabel(this);
  lblAccountSet->setObjectName(QStringLiteral("lblAccountSet"));
  lblUser = new QLabel(this);
  lblUser->setObjectName(QStringLiteral("lblUser"));
  lblPeriod = new QLabel(this);
  lblPeriod->setObjectName(QStringLiteral("lblPeriod"));
  lblServer = new QLabel(QStringLiteral("服务器: 未登记"), this);
  lblServer->setObjectName(QStringLiteral("lblServer"));
  statusBar()->addWidget(lblAccountSet);
  statusBar()->addWidget(lblUser);
  statusBar()->addWidget(lblPeriod);
  statusBar()->addPermanentWidget(lblServer);

  buildMenus();
  resize(1024, 700);
  // The data module gets the main handle and the client area here, before a module window can be
  // opened.
  m_dm.FMainFormHandle = MainHandle();
  updateClientArea();
}

TFShellMain::~TFShellMain() {
  // Signs off before the windows go.
  m_session.reset();
}

HWND TFShellMain::MainHandle() { return qvWindowHandle(this); }

// The signals are connected before Start(), so the first state is not missed. They are emitted on
// the session's thread and arrive queued, so the handlers may touch widgets. Replacing a session
// destroys the old one, which waits for its sign-off.
void TFShellMain::AttachSession(std::unique_ptr<TqvOnlineSession> session) {
  m_session = std::move(session);
  if (!m_session) return;
  connect(m_session.get(), &TqvOnlineSession::StateChanged, this, [this](bool online, const QString& text) {
    lblServer->setText(QStringLiteral("服务器: ") + text);
    lblServer->setStyleSheet(online ? QString() : QStringLiteral("color: #b00000"));
  });
  connect(m_session.get(), &TqvOnlineSession::SetRemoved, this, &TFShellMain::setRemoved);
  m_session->Start();
}

// The data module must already hold the signed-in user, whose name and number are read from it
// here. Without connection settings the window works with no session. The database name is kept so
// that Relogin() can offer the same set again.
void TFShellMain::SignedIn(const TFShellSignIn& signIn) {
  ShowSignedIn(signIn.ChosenSet().DataCNName);
  m_setDataName = signIn.ChosenSet().DataName;
  if (m_settings)
    AttachSession(std::make_unique<TqvOnlineSession>(*m_settings, qvOnlineIdentityOf(m_dm, signIn.ChosenServerID(), signIn.ChosenSet().DataName)));
}

bool TFShellMain::Relogin() {
  if (!m_settings) {
    MessageDlg(QStringLiteral("没有服务器的连接设置,不能重新登录"), mtWarning, mbOK);
    return false;
  }
  // The windows close while the old sign-in still stands; if one stays open, nothing has changed
  // and the user goes on working.
  if (!CloseAllWindows()) return false;
  // Off the online list before anyone signs in again (the session signs off as it goes).
  m_session.reset();
  lblServer->setText(QStringLiteral("服务器: 已退出登录"));
  lblServer->setStyleSheet(QString());
  lblAccountSet->setText(QStringLiteral("帐套: 未登录"));
  lblAccountSet->setStyleSheet(QString());
  lblUser->setText(QStringLiteral("用户: "));
  setWindowTitle(QStringLiteral("Quorvel 财务与进销存管理"));

  TFShellSignIn signIn(*m_settings, m_dm, this);
  signIn.Prefer(m_setDataName, m_dm.FUserName);
  // By now the old session is gone, so a cancelled sign-in closes the main window instead of
  // leaving it with nobody signed in.
  if (signIn.ShowModal() != mrOk) {
    close();
    return false;
  }
  // Must be cleared before RefreshMenu(), which would otherwise keep the entries disabled for the
  // deleted set.
  m_setRemoved = false;
  RefreshMenu();
  SignedIn(signIn);
  return true;
}

void TFShellMain::setRemoved() {
  // Its windows would show empty lists from here on: nothing new opens, and the user is told why.
  m_setRemoved = true;
  // With the flag set, this disables the entries held in m_actions. 重新登录 is not among them, so the
  // way to another set stays open.
  RefreshMenu();
  lblAccountSet->setText(QStringLiteral("帐套: %1 (已被删除)").arg(m_setName));
  lblAccountSet->setStyleSheet(QStringLiteral("color: #b00000"));
  MessageDlg(QStringLiteral("您登录的帐套[%1]已在服务器上被删除,不能再使用。请通过 系统 → 重新登录 登录其他帐套。").arg(m_setName),
             mtWarning, mbOK);
}

void TFShellMain::ShowSignedIn(const QString& setName) {
  m_setName = setName;
  lblAccountSet->setText(QStringLiteral("帐套: ") + setName);
  lblUser->setText(QStringLiteral("用户: ") + m_dm.FUserName);
  setWindowTitle(QStringLiteral("Quorvel 财务与进销存管理 - %1 - %2").arg(setName, m_dm.FUserName));
  RefreshPeriod();
}

void TFShellMain::buildMenus() {
  QHash<QString, QMenu*> menus;
  for (int i = 0; i < m_entries.size(); ++i) {
    const TqvMenuEntry& entry = m_entries.at(i);
    // A reference into the hash: the first entry of a group finds a null pointer there and fills
    // it in, and later entries of the group reuse that menu.
    QMenu*& menu = menus[entry.group];
    if (!menu) {
      menu = menuBar()->addMenu(entry.group);
      menu->setToolTipsVisible(true);
      // A library copied in while the shell runs enables its entries the next time the menu opens.
      connect(menu, &QMenu::aboutToShow, this, &TFShellMain::RefreshMenu);
    }
    QAction* action = menu->addAction(entry.caption);
    action->setObjectName(QStringLiteral("act_%1_%2").arg(entry.type).arg(int(entry.kind)));
    connect(action, &QAction::triggered, this, [this, i] { OpenEntry(m_entries.at(i)); });
    // The index ties the action to its entry; RefreshMenu() and EntryAction() rely on m_entries
    // keeping its order.
    m_actions.append({i, action});
  }
  // Joins the 系统 group when the entries brought one, behind a separator; otherwise the menu is
  // made here, so 重新登录 exists with any list of entries.
  QMenu*& system = menus[QStringLiteral("系统")];
  if (system)
    system->addSeparator();
  else
    system = menuBar()->addMenu(QStringLiteral("系统"));
  actRelogin = system->addAction(QStringLiteral("重新登录"));
  actRelogin->setObjectName(QStringLiteral("actRelogin"));
  connect(actRelogin, &QAction::triggered, this, [this] { Relogin(); });
  RefreshMenu();
}

void TFShellMain::RefreshMenu() {
  for (const auto& [index, action] : m_actions) {
    // An empty text means the entry can be used. A deleted set overrides the entry's own state, so
    // a newly found library cannot enable it again.
    const QString problem = m_setRemoved ? QStringLiteral("帐套已被删除") : qvMenuEntryProblem(m_entries.at(index));
    action->setEnabled(problem.isEmpty());
    action->setToolTip(problem.isEmpty() ? m_entries.at(index).caption : problem);
    action->setStatusTip(problem);
  }
}

QAction* TFShellMain::EntryAction(int type, TqvWindowKind kind) const {
  for (const auto& [index, action] : m_actions)
    if (m_entries.at(index).type == type && m_entries.at(index).kind == kind) return action;
  return nullptr;
}

void TFShellMain::RefreshPeriod() {
  QString period;
  // A failed read leaves the period empty, which shows as 未设置.
  qvGuard([&] { period = m_dm.UniConnection1->Connected() ? qvOpenPeriodText(m_dm) : QString(); });
  lblPeriod->setText(QStringLiteral("会计期间: ") + (period.isEmpty() ? QStringLiteral("未设置") : period));
}

// Routes are equal only when module, export kind, type and window kind all agree, so the list and
// the edit window of one type are two tabs.
int TFShellMain::FindTab(const TqvWindowRoute& route) const {
  for (int i = 0; i < m_tabs.size(); ++i)
    if (m_tabs.at(i).route == route) return i;
  return -1;
}

// Tries the entry of the same module first, then the one qvRouteFor() finds for the type; with
// neither, type 55 is captioned "类型 55".
QString TFShellMain::captionOf(const TqvWindowRoute& route) const {
  for (const TqvMenuEntry& e : m_entries)
    if (e.module == route.module && e.type == route.type && TqvWindowRoute::Of(e, e.kind).kind == route.kind) return e.caption;
  if (const TqvMenuEntry* e = qvRouteFor(m_entries, route.type, route.kind)) return e->caption;
  return QStringLiteral("类型 %1").arg(route.type);
}

bool TFShellMain::OpenEntry(const TqvMenuEntry& entry) {
  // Entries without a module are the shell's own dialogs and never become tabs.
  if (entry.module.isEmpty() && entry.type == qvBillType::Company) return openCompany();
  if (entry.module.isEmpty() && entry.type == qvBillType::SysPara) return openSysParams();
  TqvOpenRequest request;
  request.operation = qvOperation::New;
  return OpenWindow(TqvWindowRoute::Of(entry, entry.kind), request);
}

// True means the window is there, whether new or already open. An open one is only brought to the
// front unless reloadOpen is set, so a menu pick does not replace the record being worked on,
// while a message that names a record does.
bool TFShellMain::OpenWindow(const TqvWindowRoute& route, const TqvOpenRequest& request, bool reloadOpen) {
  const QString problem = qvModuleProblem(route.module);
  if (!problem.isEmpty()) {
    MessageDlg(problem, mtWarning, mbOK);
    return false;
  }
  const int existing = FindTab(route);
  if (existing >= 0) {
    // Copied, because the calls below run module code, and a reference into m_tabs would not
    // survive a change of the list.
    OpenTab tab = m_tabs.at(existing);
    pgcWindows->setCurrentWidget(tab.page);
    qvGuard([&] {
      if (reloadOpen) m_services.Reload(route, request);
      m_services.Focus(route, MainHandle(), tab.sheel);
    });
    return true;
  }

  auto* page = new TqvTabPage;
  page->setObjectName(QStringLiteral("scroll_%1_%2").arg(route.type).arg(int(route.kind)));
  QWidget* host = page->Host();
  host->setObjectName(QStringLiteral("tab_%1_%2").arg(route.type).arg(int(route.kind)));
  // The module needs this handle to place its window in the page, so it is taken before Open().
  const HWND sheel = qvWindowHandle(host);
  // Listed before the module is called, so a lookup of the route during Open() already finds this
  // tab.
  m_tabs.append({route, page, host, sheel});
  {
    const QSignalBlocker quiet(pgcWindows);  // the focus command follows once the window exists
    pgcWindows->addTab(page, captionOf(route));
    pgcWindows->setCurrentWidget(page);
  }
  // Stays false when the guarded calls throw. The module is asked whether the window exists; the
  // result of Open() is not used.
  bool open = false;
  qvGuard([&] {
    m_services.Open(route, MainHandle(), sheel, request);
    open = m_services.IsOpen(route, MainHandle(), sheel);
    if (open) m_services.Focus(route, MainHandle(), sheel);
  });
  if (!open) {
    // The module made no window (a type it does not serve, or a failure it has shown).
    const int index = FindTab(route);
    if (index >= 0) removeTab(index);
  }
  return open;
}

// An index out of range, such as the -1 of a failed search, just answers false. The tab is removed
// only when the module no longer reports the window as open, so a cancelled close or an error
// keeps it.
bool TFShellMain::CloseTab(int index) {
  if (index < 0 || index >= m_tabs.size()) return false;
  const OpenTab tab = m_tabs.at(index);
  bool closed = false;
  qvGuard([&] {
    m_services.Command(tab.route, qvCmd::Close, MainHandle(), tab.sheel);
    closed = !m_services.IsOpen(tab.route, MainHandle(), tab.sheel);
  });
  // Searched again by route, because indexes may have shifted while the module ran; removeTab()
  // ignores -1.
  if (closed) removeTab(FindTab(tab.route));
  return closed;
}

bool TFShellMain::CloseAllWindows() {
  // Routes are collected first, as closing changes m_tabs. With A clean, B unsaved and C clean the
  // order is B, A, C, so a No at B leaves all three open. A window whose query fails counts as
  // clean here, but still goes through its own close command.
  QList<TqvWindowRoute> dirty, clean;
  for (const OpenTab& tab : m_tabs) {
    qint32 unsaved = 0;
    qvGuard([&] { unsaved = m_services.Command(tab.route, qvCmd::HasUnsaved, MainHandle(), tab.sheel); });
    (unsaved == 1 ? dirty : clean) << tab.route;
  }
  // The windows with unsaved changes ask first (their own close question); a No keeps that
  // window and everything not closed yet.
  for (const TqvWindowRoute& route : dirty + clean) {
    const int index = FindTab(route);
    // A window that went away while another was closing is skipped.
    if (index < 0) continue;
    pgcWindows->setCurrentIndex(index);
    if (!CloseTab(index)) return false;
  }
  return true;
}

void TFShellMain::removeTab(int index) {
  if (index < 0 || index >= m_tabs.size()) return;
  // Taken off the list before the tab widget is touched, because removing the page can make
  // another one current and call tabChanged(), which reads m_tabs.
  const OpenTab tab = m_tabs.takeAt(index);
  if (tab.page) {
    pgcWindows->removeTab(pgcWindows->indexOf(tab.page));
    // What the module left in the page (a window it only forgot) goes with it.
    delete tab.page;
  }
}

void TFShellMain::tabChanged(int index) {
  // The index is -1 once the last tab has gone. While the program closes, no focus command is
  // sent.
  if (index < 0 || m_closing) return;
  QWidget* page = pgcWindows->widget(index);
  for (const OpenTab& tab : m_tabs) {
    if (tab.page != page) continue;
    qvGuard([&] { m_services.Focus(tab.route, MainHandle(), tab.sheel); });
    return;
  }
}

bool TFShellMain::openCompany() {
  TFShellCompany company(m_dm, this);
  if (!company.LoadData()) return false;
  // Cancelling still answers true: false is kept for data that could not be loaded.
  if (company.ShowModal() != mrOk) return true;
  // The open report windows read the company once, as they opened: each takes the new data (a
  // module window says so by offering CompanyInfoChanged()).
  int reports = 0;
  // The method is looked up by name in the meta-object, so the shell needs no knowledge of the
  // modules' window classes. Only windows where the call succeeded are counted.
  for (QWidget* w : QApplication::allWidgets())
    if (w->metaObject()->indexOfMethod("CompanyInfoChanged()") >= 0 && QMetaObject::invokeMethod(w, "CompanyInfoChanged")) ++reports;
  MessageDlg(reports > 0 ? QStringLiteral("公司信息已保存，已打开的 %1 个报表窗口已改用新的公司信息").arg(reports)
                         : QStringLiteral("公司信息已保存"),
             mtInformation, mbOK);
  return true;
}

bool TFShellMain::openSysParams() {
  bool relogin = false;
  {
    TFShellSysParams params(m_dm, this);
    if (!params.LoadData()) return false;
    params.ShowModal();
    relogin = params.ReloginAsked();
  }
  // Called after the block above, so the dialog is destroyed before Relogin() closes windows, and
  // perhaps the main window too.
  if (relogin) Relogin();
  return true;
}

// The user is told when no module serves the type, so callers only skip the opening on nullopt. An
// entry without a module is refused as well, since there is no library to load for it.
std::optional<TqvWindowRoute> TFShellMain::routeForMessage(int type, TqvWindowKind kind) {
  const TqvMenuEntry* entry = qvRouteFor(m_entries, type, kind);
  if (!entry || entry->module.isEmpty()) {
    MessageDlg(QStringLiteral("没有模块提供类型 %1 的窗口").arg(type), mtWarning, mbOK);
    return std::nullopt;
  }
  return TqvWindowRoute::Of(*entry, kind);
}

bool TFShellMain::event(QEvent* e) {
  if (e->type() == TqvMessageEvent::eventType()) {
    auto* m = static_cast<TqvMessageEvent*>(e);
    // The guard keeps an exception from leaving Qt's event handler. The event counts as handled
    // even after a failure.
    qvGuard([&] { handleMessage(*m); });
    return true;
  }
  return QMainWindow::event(e);
}

// WParam carries the type. The record messages fill in the request and break to the shared opening
// at the end; the other messages finish in their own case.
void TFShellMain::handleMessage(TqvMessageEvent& m) {
  const int type = int(m.WParam);
  TqvOpenRequest request;
  m.Result = 0;
  switch (m.Msg) {
    case qvMsg::CloseWindow: {
      // The current tab when it shows a window of that type (the one whose close was pressed),
      // else the first such tab.
      int index = pgcWindows->currentIndex();
      // One index serves both lists because m_tabs and the tab bar are appended to and removed
      // from together. Movable tabs would break this.
      if (index < 0 || index >= m_tabs.size() || m_tabs.at(index).route.type != type) {
        index = -1;
        for (int i = 0; i < m_tabs.size() && index < 0; ++i)
          if (m_tabs.at(i).route.type == type) index = i;
      }
      CloseTab(index);
      return;
    }
    case qvMsg::EditRecord:
      // The company data is the shell's own window.
      if (type == qvBillType::Company) {
        openCompany();
        return;
      }
      request.operation = qvOperation::Edit;
      request.id = qint32(m.LParam);
      break;
    case qvMsg::DisplayRecord:
      request.operation = qvOperation::View;
      request.id = qint32(m.LParam);
      break;
    case qvMsg::NewRecord:
      request.operation = qvOperation::New;
      break;
    case qvMsg::OpenList:
      // No reload is asked for, so a list that is already open is only brought to the front and
      // keeps its state.
      if (auto route = routeForMessage(type, TqvWindowKind::List)) OpenWindow(*route, request);
      return;
    case qvMsg::CoverClient:
      // No panel of the shell covers the client area: nothing to hide.
      return;
    case qvMsg::PeriodChanged:
      RefreshPeriod();
      return;
    case qvMsg::CopyData:
      handleCopyData(m);
      return;
    default:
      return;
  }
  // Reload is on: an edit window of this type that is already open takes the requested record
  // instead of getting a second tab.
  if (auto route = routeForMessage(type, TqvWindowKind::Edit)) OpenWindow(*route, request, true);
}

namespace {
// The id after "FFormID=" among the ";name=value" pairs; 0 when there is none or it is no number.
int drilledFormId(const QString& pairs) {
  // For ";FFormID=125;FYear=2026" the parts are "", "FFormID=125" and "FYear=2026", and the answer
  // is 125. The first pair with that name decides, even when its value is no number.
  for (const QString& pair : pairs.split(QLatin1Char(';')))
    if (pair.startsWith(QLatin1String("FFormID="), Qt::CaseInsensitive)) {
      bool ok = false;
      const int id = pair.mid(8).trimmed().toInt(&ok);
      return ok ? id : 0;
    }
  return 0;
}
}  // namespace

void TFShellMain::handleCopyData(TqvMessageEvent& m) {
  const int type = int(m.WParam);
  QByteArray bytes = m.CopyData;
  // The text ends at the first zero byte; what follows it in the buffer is dropped before
  // decoding.
  if (const qsizetype zero = bytes.indexOf('\0'); zero >= 0) bytes.truncate(zero);
  const QString text = qvFromGBK(bytes);
  // The command is the first two digits: command 12's bill type follows it without a separator.
  const int command = text.left(2).toInt();
  // "10;FFormID=125" splits into command 10 and ";FFormID=125"; "1230" splits into command 12 and
  // bill type "30". Text that does not start with a number gives command 0 and ends in the warning
  // below.
  const QString rest = text.mid(2);
  TqvOpenRequest request;
  if (command == 10) {
    // Open the report (or list) of the type with the ";name=value" parameters as they came.
    const TqvMenuEntry* entry = qvRouteFor(m_entries, type, TqvWindowKind::Report);
    // A ledger's voucher line names its voucher: shown read-only, as message 1040 shows a record.
    if (const int formId = drilledFormId(rest); formId > 0 && !(entry && entry->exportKind == TqvModuleExport::Report)) {
      request.operation = qvOperation::View;
      request.id = formId;
      if (auto route = routeForMessage(type, TqvWindowKind::Edit)) OpenWindow(*route, request, true);
      return;
    }
    // A report type comes here even with an FFormID pair, which then stays part of its filter.
    // Types that are not reports open as a list.
    const TqvWindowKind kind = entry && entry->exportKind == TqvModuleExport::Report ? TqvWindowKind::Report : TqvWindowKind::List;
    if (auto route = routeForMessage(type, kind)) {
      request.penetrate = true;
      request.filter = rest;
      // With reload on, a report that is already open is loaded again with the new filter.
      OpenWindow(*route, request, true);
    }
  } else if (command == 12) {
    // A new voucher template for the bill type that follows.
    if (auto route = routeForMessage(qvBillType::VoucherModel, TqvWindowKind::Edit)) {
      request.operation = qvOperation::New;
      // The bill type travels as text; its digits are not checked here.
      request.paramValue = rest.trimmed();
      OpenWindow(*route, request, true);
    }
  } else {
    MessageDlg(QStringLiteral("无法识别的窗口请求: %1").arg(text.left(40)), mtWarning, mbOK);
  }
}

// The windows are asked first, so a refused close leaves the user signed in and online. m_closing
// then silences tabChanged() for the rest of the shutdown. The sign-off waits for the session's
// thread; the one made later by the session's destructor finds it done and sends nothing more.
void TFShellMain::closeEvent(QCloseEvent* e) {
  if (!CloseAllWindows()) {
    e->ignore();
    return;
  }
  m_closing = true;
  if (m_session) m_session->SignOff();
  e->accept();
}

// The area is kept in screen coordinates, so it has to be taken again after a move as well as
// after a resize.
void TFShellMain::updateClientArea() {
  const QRect area(pgcWindows->mapToGlobal(QPoint(0, 0)), pgcWindows->size());
  m_dm.FMainLeft = area.left();
  m_dm.FMainTop = area.top();
  m_dm.FMainWidth = area.width();
  m_dm.FMainHeight = area.height();
}

void TFShellMain::moveEvent(QMoveEvent* e) {
  QMainWindow::moveEvent(e);
  updateClientArea();
}

void TFShellMain::resizeEvent(QResizeEvent* e) {
  QMainWindow::resizeEvent(e);
  updateClientArea();
}

bool TFShellMain::eventFilter(QObject* watched, QEvent* e) {
  // The tab widget can change place or size while the main window does not, for example when the
  // menu bar wraps. The event is only observed and goes on to its normal handling.
  if (watched == pgcWindows && (e->type() == QEvent::Resize || e->type() == QEvent::Move)) updateClientArea();
  return QMainWindow::eventFilter(watched, e);
}
