/*
 * Runs the account-set management window. The constructor builds the actions, menus, toolbar and
 * grid and fills the list; handlers that work on one set take the selected row, open a dialog or
 * call m_env.admin, and reload the list afterwards. m_rows and the model qryList are two views of
 * the same data: grid row n is m_rows[n], so LoadList refills both together. A delete passes the
 * checks in act_DelExecute before deleteSet does the work through runBusy. The connection check
 * and the repair action share runRepairScript.
 */
#include "qvFBaseFormDataBase.h"

#include "qvAccountSetDialogs.h"
#include "qvAccountSetNames.h"
#include "qvAutoBackSchedule.h"
#include "qvBackupDialogs.h"
#include "qvMySqlAdmin.h"
#include "qvServerDataStore.h"
#include "qvServerHelp.h"

#include <QAction>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace qvAdminText;

namespace {
// An invalid time gives empty text, so a set without a backup time shows a blank cell.
QString moment(const QDateTime& m) { return m.isValid() ? TqvServerDataStore::formatDateTime(m) : QString(); }

// Shown before the repair script is opened. It asks the operator to allow prompts from other
// software and to run the connection check again afterwards, since nothing here repeats that
// check.
const QString kRepairNotice = QStringLiteral(
    "如果在修复时,如其它软件有对话框提示时,请选择允许操作,否则修复不能成功。修复后请重新进行连接检测");
}  // namespace

// The order matters: the actions come first because menus and toolbar refer to them, and the list
// is loaded last because the visibility of the repair action depends on its row count.
TFBaseForm_DataBase::TFBaseForm_DataBase(QWidget* owner, const TqvServerAdminEnv& env)
    : TqvAdminDialog(owner), m_env(env) {
  setObjectName(QStringLiteral("FBaseForm_DataBase"));
  setWindowTitle(QStringLiteral("帐套管理"));
  resize(1000, 480);

  auto make = [this](const QString& name, const QString& text, const QString& key = {}) {
    auto* a = new QAction(text, this);
    a->setObjectName(name);
    if (!key.isEmpty()) {
      a->setShortcut(QKeySequence(key));
      a->setShortcutContext(Qt::WindowShortcut);
    }
    // Adding the action to the window ties its shortcut to the window itself, whichever menu or
    // toolbar shows it.
    addAction(a);
    return a;
  };
  act_New = make(QStringLiteral("act_New"), QStringLiteral("新建"), QStringLiteral("Ctrl+N"));
  act_Del = make(QStringLiteral("act_Del"), QStringLiteral("删除"), QStringLiteral("Ctrl+D"));
  act_Back = make(QStringLiteral("act_Back"), QStringLiteral("备份"), QStringLiteral("Ctrl+B"));
  act_AutoBack = make(QStringLiteral("act_AutoBack"), QStringLiteral("自动备份"));
  act_Restore = make(QStringLiteral("act_Restore"), QStringLiteral("恢复"), QStringLiteral("Ctrl+R"));
  act_Property = make(QStringLiteral("act_Property"), QStringLiteral("属性"), QStringLiteral("Ctrl+S"));
  act_JoinCheck = make(QStringLiteral("act_JoinCheck"), QStringLiteral("连接检测"));
  act_NoDataRestore = make(QStringLiteral("act_NoDataRestore"), QStringLiteral("修复"));
  act_Close = make(QStringLiteral("act_Close"), QStringLiteral("退出"), QStringLiteral("Ctrl+X"));
  act_Help = make(QStringLiteral("act_Help"), QStringLiteral("帮助"));

  connect(act_New, &QAction::triggered, this, [this] { act_NewExecute(); });
  connect(act_Del, &QAction::triggered, this, [this] { act_DelExecute(); });
  connect(act_Back, &QAction::triggered, this, [this] { act_BackExecute(); });
  connect(act_AutoBack, &QAction::triggered, this, [this] { act_AutoBackExecute(); });
  connect(act_Restore, &QAction::triggered, this, [this] { act_RestoreExecute(); });
  connect(act_Property, &QAction::triggered, this, [this] { act_PropertyExecute(); });
  connect(act_JoinCheck, &QAction::triggered, this, [this] { act_JoinCheckExecute(); });
  connect(act_NoDataRestore, &QAction::triggered, this, [this] { act_NoDataRestoreExecute(); });
  connect(act_Close, &QAction::triggered, this, [this] { kwClose(); });
  connect(act_Help, &QAction::triggered, this, [] { ShowHelpTopic(QStringLiteral("帐套管理")); });

  auto* layout = new QVBoxLayout(this);
  auto* menuBar = new QMenuBar(this);
  QMenu* system = menuBar->addMenu(QStringLiteral("系统(&S)"));
  // The menu entries are separate actions that trigger the act_ ones, because their captions
  // differ from those on the toolbar. They do not follow a later change of an act_ action's
  // enabled or visible state.
  system->addAction(QStringLiteral("退出"), act_Close, &QAction::trigger);
  QMenu* operations = menuBar->addMenu(QStringLiteral("操作(&D)"));
  operations->addAction(QStringLiteral("新建帐套"), act_New, &QAction::trigger);
  operations->addAction(QStringLiteral("删除帐套"), act_Del, &QAction::trigger);
  operations->addAction(QStringLiteral("备份帐套"), act_Back, &QAction::trigger);
  operations->addAction(QStringLiteral("恢复帐套"), act_Restore, &QAction::trigger);
  operations->addAction(QStringLiteral("帐套属性"), act_Property, &QAction::trigger);
  QMenu* help = menuBar->addMenu(QStringLiteral("帮助(&H)"));
  help->addAction(act_Help);
  layout->setMenuBar(menuBar);

  auto* toolBar = new QToolBar(this);
  toolBar->setObjectName(QStringLiteral("ToolBar1"));
  toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  toolBar->addAction(act_New);
  toolBar->addAction(act_Del);
  auto* backButton = new QToolButton(toolBar);
  backButton->setObjectName(QStringLiteral("btn_Back"));
  auto* backMenu = new QMenu(backButton);
  backMenu->addAction(QStringLiteral("手动备份"), act_Back, &QAction::trigger);
  backMenu->addAction(act_AutoBack);
  // The button takes its caption from act_Back, and a click on it starts a manual backup at once;
  // only the arrow beside it opens the menu with the automatic backup.
  backButton->setDefaultAction(act_Back);
  backButton->setMenu(backMenu);
  backButton->setPopupMode(QToolButton::MenuButtonPopup);
  toolBar->addWidget(backButton);
  toolBar->addAction(act_Restore);
  toolBar->addAction(act_Property);
  toolBar->addAction(act_JoinCheck);
  toolBar->addAction(act_NoDataRestore);
  toolBar->addAction(act_Close);
  layout->addWidget(toolBar);

  // The eight columns are described in three places that must keep the same order: these captions,
  // the widths below and the cells built in LoadList.
  qryList = new QStandardItemModel(0, 8, this);
  qryList->setObjectName(QStringLiteral("qryList"));
  const QStringList captions = {QStringLiteral("帐套名称"),   QStringLiteral("帐套号"),       QStringLiteral("创建时间"),
                                QStringLiteral("最近备份时间"), QStringLiteral("自动备份频率"), QStringLiteral("自动备份时间"),
                                QStringLiteral("服务器"),     QStringLiteral("说明")};
  qryList->setHorizontalHeaderLabels(captions);
  grdList = new QTableView(this);
  grdList->setObjectName(QStringLiteral("grdList"));
  grdList->setModel(qryList);
  grdList->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Single selection of whole rows lets Selected() answer from the current index alone.
  grdList->setSelectionMode(QAbstractItemView::SingleSelection);
  grdList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdList->verticalHeader()->hide();
  grdList->setProperty("qvWantsEnter", true);
  const int widths[8] = {227, 138, 143, 136, 91, 100, 159, 211};
  for (int c = 0; c < 8; ++c) grdList->setColumnWidth(c, widths[c]);
  layout->addWidget(grdList);

  LoadList();
  // Repair is offered only when the list is empty and the store reports an error. This is decided
  // once, when the window is built; a later LoadList does not change it.
  act_NoDataRestore->setVisible(RowCount() == 0 && m_env.store().errorType() != 0);
}

void TFBaseForm_DataBase::LoadList() {
  // Read before m_rows is replaced, because Selected() looks the row up by its index in the old
  // rows. The name survives a change of position: a set in row 3 is found again in row 2 after row
  // 1 is deleted.
  const QString keep = Selected() ? Selected()->DataName : QString();
  m_rows = m_env.store().allServers();
  // Removing only the rows keeps the headers and the column widths, which clearing the model would
  // lose.
  qryList->removeRows(0, qryList->rowCount());
  for (const TqvServerListRow& r : m_rows) {
    QList<QStandardItem*> cells;
    // A missing time stays blank instead of appearing as midnight. Otherwise the stored text is
    // parsed and shown on a 24-hour clock without a leading zero, such as 8:05:00.
    const QString time = r.AutoBackTime.isNull() ? QString()
                                                 : qvAutoBackTimeOfDay(r.AutoBackTime.toString()).toString(QStringLiteral("H:mm:ss"));
    // The texts follow the order of the captions. A null AutoBackDay becomes a blank cell, so it
    // can be told from a stored 0.
    for (const QString& text : {r.DataCNName, r.DataName, moment(r.CreateTime), moment(r.BackTime),
                                r.AutoBackDay.isNull() ? QString() : QString::number(r.AutoBackDay.toInt()), time,
                                r.ServerName, r.Note})
      cells << new QStandardItem(text);
    qryList->appendRow(cells);
  }
  // Falls back to the first row when nothing was selected or the kept set is gone, so a list with
  // rows has a current one after loading.
  if (keep.isEmpty() || !SelectDataName(keep))
    if (qryList->rowCount() > 0) grdList->selectRow(0);
}

int TFBaseForm_DataBase::RowCount() const { return qryList->rowCount(); }

// Answers with a copy of the row, so callers may go on using it after LoadList has replaced
// m_rows. An invalid current index becomes -1 and is refused by the range check, as is an index
// beyond the loaded rows.
std::optional<TqvServerListRow> TFBaseForm_DataBase::Selected() const {
  if (!grdList || !grdList->selectionModel()) return std::nullopt;
  const QModelIndex current = grdList->currentIndex();
  const int row = current.isValid() ? current.row() : -1;
  if (row < 0 || row >= m_rows.size()) return std::nullopt;
  return m_rows.at(row);
}

// Compares the name exactly, including case, and stops at the first match. The selection stays as
// it was when nothing matches.
bool TFBaseForm_DataBase::SelectDataName(const QString& dataName) {
  for (int i = 0; i < m_rows.size(); ++i)
    if (m_rows.at(i).DataName == dataName) {
      grdList->selectRow(i);
      // Selected() reads the current index, so it is set here explicitly and not left to the
      // selection alone.
      grdList->setCurrentIndex(qryList->index(i, 0));
      return true;
    }
  return false;
}

std::optional<TqvServerListRow> TFBaseForm_DataBase::selectedOrTell() {
  auto row = Selected();
  if (!row) MessageDlg(NoSet, mtInformation, mbOK);
  return row;
}

void TFBaseForm_DataBase::act_NewExecute() {
  TFBaseForm_CreateDatabase dialog(this, m_env);
  if (dialog.ShowModal() == QDialog::Accepted) {
    // The list must be loaded first, because SelectDataName searches m_rows and the new set is not
    // in the old ones. If the name is not found, the selection LoadList made remains.
    LoadList();
    SelectDataName(dialog.edt_DataName->text().trimmed());
  }
}

// Takes up to three steps: the delete, then, if it is refused over XA branches in doubt, the
// rollback of the chosen ones and a second delete. A second refusal is only shown; the choice is
// not offered again.
void TFBaseForm_DataBase::deleteSet(const QString& dataName) {
  TqvAdminResult result = runBusy([&] { return m_env.admin->deleteAccountSet(dataName); });
  if (!result.ok && !result.xaInDoubt.isEmpty()) {
    // Which of the prepared branches are the set's cannot be told: the administrator may know.
    const QStringList chosen = chooseXaToRollBack(result);
    // Without a chosen branch the set is left alone. No result is shown, since the question
    // already contained the text of the refusal.
    if (chosen.isEmpty()) {
      LoadList();
      return;
    }
    // The result of the first delete is overwritten from here on, so the operator sees the outcome
    // of the last step that ran. After a failed rollback the delete is not tried again.
    result = runBusy([&] { return m_env.admin->rollBackXa(dataName, chosen); });
    if (result.ok) result = runBusy([&] { return m_env.admin->deleteAccountSet(dataName); });
  }
  // Only a successful delete makes the main window rebuild its schedule and reports the set as
  // gone; after a failure both stay as they are.
  if (result.ok) {
    m_env.reloadSchedule();
    if (m_env.setDeleted) m_env.setDeleted(dataName);
  }
  // Reloaded after a failure too, and before the message, so the list behind it is already
  // current.
  LoadList();
  showResult(result);
}

TqvAdminResult TFBaseForm_DataBase::runBusy(const std::function<TqvAdminResult()>& work) {
  // The work waits off this thread (for locks at most a few seconds): meanwhile the window takes
  // no other work.
  BusyScope busy(this);
  setEnabled(false);
  const TqvAdminResult result = work();
  // Enabled again before returning, because callers go on to ask questions and show messages over
  // this window.
  setEnabled(true);
  return result;
}

// Asks once for the whole offer, then once for each branch. An empty answer means either that the
// offer was declined or that no branch was confirmed, and the caller stops in both cases. With
// three branches answered yes, no, yes, the first and third are returned.
QStringList TFBaseForm_DataBase::chooseXaToRollBack(const TqvAdminResult& refusal) {
  const QString offer = refusal.message + QStringLiteral("\n") + refusal.xaInDoubt.join(QStringLiteral("\n")) +
                        QStringLiteral("\n是否逐个确认,回滚其中属于本帐套的分支后再删除?");
  if (MessageDlg(offer, mtWarning, mbYesNo) != mrYes) return {};
  QStringList chosen;
  for (const QString& xid : refusal.xaInDoubt)
    if (MessageDlg(QStringLiteral("确定要回滚XA事务分支%1吗?它所做的修改将被撤销。").arg(xid), mtConfirmation, mbYesNo) == mrYes)
      chosen << xid;
  return chosen;
}

// Nothing is changed until the last question is answered: the system set, an unreachable server,
// signed-in workstations and the confirmation can each end the work before that.
void TFBaseForm_DataBase::act_DelExecute() {
  const auto row = selectedOrTell();
  if (!row) return;
  // The name is compared as well as the flag, and without regard to case, so the work set is
  // refused even if its row is not marked as a system set.
  if (row->IsSystem || row->DataName.compare(kqvWorkDataName, Qt::CaseInsensitive) == 0) {
    MessageDlg(SystemSet, mtInformation, mbOK);
    return;
  }
  // A set on another server that this server's administrator cannot reach: refused before asking.
  QString refusal, why;
  if (!m_env.admin->serverAdminOf(*row, QStringLiteral("删除"), &refusal, &why)) {
    // The reason in why goes to the log, while the operator sees the text in refusal.
    m_env.store().writeLog(QStringLiteral("delete ") + row->DataName + QStringLiteral(" refused: ") + why);
    MessageDlg(refusal, mtWarning, mbOK);
    return;
  }
  // Workstations signed in to the set would go on working in a set that is gone.
  if (const int signedIn = m_env.signedIn ? m_env.signedIn(row->DataName) : 0; signedIn > 0) {
    // Yes here only leads on to the usual confirmation. Both values go in with one arg call, so a
    // %1 or %2 inside the set's name is left as it stands.
    const QString question = QStringLiteral("帐套：[%1]现有%2个工作站登录在用,删除后这些工作站将不能继续使用该帐套。是否仍要删除?")
                                 .arg(row->DataCNName, QString::number(signedIn));
    if (MessageDlg(question, mtWarning, mbYesNo) != mrYes) return;
  }
  if (MessageDlg(QStringLiteral("确定要删除帐套：[") + row->DataCNName + QStringLiteral("]吗"), mtConfirmation, mbYesNo) != mrYes)
    return;
  // No deletes at once, Yes deletes after a backup, and any other answer leaves the set alone.
  const int backupFirst =
      MessageDlg(QStringLiteral("删除帐套前是否备份：[") + row->DataCNName + QStringLiteral("]帐套"), mtConfirmation, mbYesNoCancel);
  if (backupFirst == mrNo) {
    deleteSet(row->DataName);
  } else if (backupFirst == mrYes) {
    TFBaseForm_BackDatabase dialog(this, m_env, *row);
    // The backup dialog must be accepted before the set is deleted; if it is cancelled, the set is
    // kept and the list is merely read again.
    if (dialog.ShowModal() == QDialog::Accepted) deleteSet(row->DataName);
    else LoadList();
  }
}

void TFBaseForm_DataBase::act_BackExecute() {
  const auto row = selectedOrTell();
  if (!row) return;
  TFBaseForm_BackDatabase dialog(this, m_env, *row);
  // Read again so that the last-backup column shows what the store now holds.
  if (dialog.ShowModal() == QDialog::Accepted) LoadList();
}

void TFBaseForm_DataBase::act_AutoBackExecute() {
  const auto row = selectedOrTell();
  if (!row) return;
  TFBaseForm_AutoBackDatabase dialog(this, m_env, *row);
  if (dialog.ShowModal() == QDialog::Accepted) LoadList();
}

// Needs no selected row: the name of the restored set comes from the dialog, and the list is
// loaded before that name is looked up.
void TFBaseForm_DataBase::act_RestoreExecute() {
  TFBaseForm_RestoreDatabase dialog(this, m_env);
  if (dialog.ShowModal() == QDialog::Accepted) {
    LoadList();
    SelectDataName(dialog.edt_DataName->text().trimmed());
  }
}

void TFBaseForm_DataBase::act_PropertyExecute() {
  const auto row = selectedOrTell();
  if (!row) return;
  TFBaseForm_PropertyDatabase dialog(this, m_env, *row);
  if (dialog.ShowModal() == QDialog::Accepted) LoadList();
}

void TFBaseForm_DataBase::act_JoinCheckExecute() {
  const auto row = selectedOrTell();
  if (!row) return;
  const TqvConnectionCheck check = m_env.admin->checkConnection(*row);
  if (check.connected) {
    MessageDlg(ConnectionOk, mtInformation, mbOK);
    return;
  }
  // State 10 is the one for which the repair script is offered, the same value
  // act_NoDataRestoreExecute requires. State 11 is reported by its code alone.
  if (check.serviceState == 10) {
    if (MessageDlg(QStringLiteral("连接检测存在异常,是否进行异常修复"), mtConfirmation, mbYesNo) != mrYes) return;
    runRepairScript(QStringLiteral("无法修改异常,请联系Quorvel软件"));
  } else if (check.serviceState == 11) {
    MessageDlg(QStringLiteral("连接检测存在异常,异常码:11"), mtError, mbOK);
  } else {
    // MariaDB answers but refuses the set's account or database: the operator learns why.
    MessageDlg(QStringLiteral("连接检测失败：") + check.error, mtError, mbOK);
  }
}

// True means that the script file was found and handed to the opener, not that the repair
// succeeded.
bool TFBaseForm_DataBase::runRepairScript(const QString& missingText) {
  const QString script = RepairScriptPath();
  if (!QFileInfo(script).isFile()) {
    MessageDlg(missingText, mtError, mbOK);
    return false;
  }
  MessageDlg(kRepairNotice, mtInformation, mbOK);
  OpenRepairScript(script);
  return true;
}

// Works in two stages: if the database server cannot be reached, the repair script is opened; then
// the work set is registered if the list lacks it. If it is already listed, the second stage does
// nothing.
void TFBaseForm_DataBase::act_NoDataRestoreExecute() {
  const TqvAdminContext& ctx = m_env.context();
  bool reachable = false;
  {
    // The test object lives in its own block, so it is destroyed before the repair goes on.
    TqvMySqlAdmin test;
    reachable = test.open(ctx.settings.adminAccount(), QString(), 5);
  }
  if (!reachable) {
    // Any other state ends the repair without a message. When the script is missing,
    // runRepairScript has already told the operator, so that path ends quietly too.
    if (qvQueryServiceState(ctx.settings.host, ctx.settings.port) != 10) return;
    if (!runRepairScript(QStringLiteral("无法修复,请重新安装"))) return;
  }
  // The work set is registered only for a complete database that really exists, so with MySQL
  // reachable the repair registers a complete qvWorkQuor that the list lacks.
  if (!m_env.store().serverByDataName(kqvWorkDataName)) {
    TqvWorkSetRegistrar registrar = m_env.registerWorkSet;
    QString why;
    // A registrar that was never set counts as a failure. It leaves why empty, so nothing is
    // logged, but the operator still gets the message.
    if (!registrar || !registrar(&why)) {
      if (!why.isEmpty()) m_env.store().writeLog(QStringLiteral("repair: ") + why);
      MessageDlg(QStringLiteral("修复失败,请咨询Quorvel软件公司"), mtError, mbOK);
      return;
    }
    LoadList();
  }
}
