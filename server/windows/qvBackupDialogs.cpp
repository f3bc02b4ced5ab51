/*
 * Lets the operator pick a folder, back up an account set by hand, restore a backup file into a
 * new set, and set or stop automatic backup. The three account-set dialogs collect values in their
 * editors and hand them to m_env.backup, which answers with a TqvAdminResult: success closes the
 * dialog, failure shows the reason and leaves it open. Manual backup and restore run inside a
 * BusyScope and a ToolWatchScope, and both scopes end before the result is shown. A successful
 * restore, save or stop also calls reloadSchedule. Both backup dialogs reach the folder picker
 * through qvChooseFolder.
 */
#include "qvBackupDialogs.h"

#include "qvAccountSetNames.h"
#include "qvAutoBackSchedule.h"
#include "qvAutoBackState.h"

#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTimeEdit>
#include <QTreeView>
#include <QVBoxLayout>

using namespace qvAdminText;

namespace {
// The stretch comes first and takes the spare width, so the buttons sit at the right edge in list
// order. The row has no parent until the caller's addLayout takes it over.
QHBoxLayout* buttonRow(const QList<QPushButton*>& buttons) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  for (QPushButton* b : buttons) row->addWidget(b);
  return row;
}

// An editor with a button beside it, as one row of a form.
void addEditWithButton(QWidget* parent, QFormLayout* form, const QString& caption, QLineEdit*& edit,
                       const QString& editName, QPushButton*& button, const QString& buttonName) {
  // `edit` and `button` are references to the caller's members and are assigned here, so the
  // caller can use them only after this call. The editor starts out writable; the restore dialog
  // makes its own read-only afterwards.
  auto* row = new QHBoxLayout;
  edit = new QLineEdit(parent);
  edit->setObjectName(editName);
  button = qvMakeButton(parent, QStringLiteral("..."), buttonName);
  row->addWidget(edit);
  row->addWidget(button);
  form->addRow(caption, row);
}

// The line that tells the diagnostic mode is on, hidden until then.
QLabel* diagnosticLabel(QWidget* parent, const QString& tool) {
  // Both callers pass the label on to their TqvDiagnosticMode, so it must exist before that object
  // is created.
  auto* label = new QLabel(QStringLiteral("诊断模式：") + tool + QStringLiteral("的命令和输出显示在单独的窗口中"), parent);
  label->setObjectName(QStringLiteral("lbl_Diagnostic"));
  return label;
}

// The tools that `admin` starts while the scope lives are followed by `watch`.
class ToolWatchScope {
public:
  // The watch is set on the admin object itself, which is held by reference and must outlive the
  // scope. The destructor sets an empty watch rather than the previous one, so an inner scope on
  // the same admin would end the outer one's watch early.
  ToolWatchScope(TqvAccountSetAdmin& admin, const TqvToolWatch& watch) : m_admin(admin) { m_admin.setToolWatch(watch); }
  ~ToolWatchScope() { m_admin.setToolWatch({}); }
  // Not copyable, because the destructor of a copy would clear the watch while the original scope
  // still needs it.
  ToolWatchScope(const ToolWatchScope&) = delete;
  ToolWatchScope& operator=(const ToolWatchScope&) = delete;

private:
  TqvAccountSetAdmin& m_admin;
};
}  // namespace

// ---------------------------------------------------------------------------------------------
TFBaseForm_BackDatabase_SaveDir::TFBaseForm_BackDatabase_SaveDir(QWidget* owner, const QString& defaultFolder)
    : TqvAdminDialog(owner) {
  setObjectName(QStringLiteral("FBaseForm_BackDatabase_SaveDir"));
  setWindowTitle(QStringLiteral("存放目录"));
  auto* layout = new QVBoxLayout(this);
  m_model = new QFileSystemModel(this);
  // Folders and drives only: files never appear, so whatever is picked can serve as a target
  // folder.
  m_model->setFilter(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Drives);
  // QFileSystemModel does not read the disk until a root path is set. The view gets no root index
  // of its own, so the tree starts above this path and the other drives stay reachable.
  m_model->setRootPath(QDir::rootPath());
  tv_Folders = new QTreeView(this);
  tv_Folders->setObjectName(QStringLiteral("tv_Folders"));
  tv_Folders->setModel(m_model);
  // Column 0 holds the folder name; the columns from 1 on (size, type, date) are of no use for
  // choosing a folder.
  for (int c = 1; c < m_model->columnCount(); ++c) tv_Folders->hideColumn(c);
  tv_Folders->setProperty("qvWantsEnter", true);
  layout->addWidget(tv_Folders);
  lbl_Path = new QLabel(this);
  lbl_Path->setObjectName(QStringLiteral("lbl_Path"));
  layout->addWidget(lbl_Path);
  btn_OK = qvMakeButton(this, QStringLiteral("确定"), QStringLiteral("btn_OK"));
  btn_Cancel = qvMakeButton(this, QStringLiteral("取消"), QStringLiteral("btn_Cancel"));
  layout->addLayout(buttonRow({btn_OK, btn_Cancel}));
  // The selection model exists only once setModel has run, and setModel replaces it, so this
  // connection must come after it. The handler is the one place that writes m_selected; mouse,
  // keyboard and SelectFolder all go through it, which keeps the label and the answer the same.
  connect(tv_Folders->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            m_selected = current.isValid() ? m_model->filePath(current) : QString();
            lbl_Path->setText(m_selected);
          });
  connect(btn_OK, &QPushButton::clicked, this, [this] { btn_OKClick(); });
  connect(btn_Cancel, &QPushButton::clicked, this, &TFBaseForm_BackDatabase_SaveDir::reject);
  resize(420, 460);
  // Must stay after the connection above, since SelectFolder fills m_selected through that signal.
  // A default that is blank or not an existing folder selects nothing, and OK then asks for a
  // choice.
  if (!defaultFolder.trimmed().isEmpty() && QFileInfo(defaultFolder.trimmed()).isDir()) SelectFolder(defaultFolder.trimmed());
}

// absolutePath resolves a relative path and drops a trailing separator, so the form qvChooseFolder
// returns, such as "D:/backup/", is accepted here again.
void TFBaseForm_BackDatabase_SaveDir::SelectFolder(const QString& path) {
  const QModelIndex index = m_model->index(QDir(path).absolutePath());
  tv_Folders->setCurrentIndex(index);
  tv_Folders->scrollTo(index);
}

void TFBaseForm_BackDatabase_SaveDir::btn_OKClick() {
  // The dialog stays open without a choice, so an accepted dialog has a folder to answer with.
  if (m_selected.isEmpty()) {
    MessageDlg(QStringLiteral("请选择存放的目录!"), mtWarning, mbOK);
    return;
  }
  accept();
}

QString qvChooseFolder(QWidget* owner, const QString& current) {
  TFBaseForm_BackDatabase_SaveDir dialog(owner, current);
  if (dialog.ShowModal() != QDialog::Accepted) return QString();
  QString folder = dialog.SelectedFolder();
  // The model gives "D:/backup" for a folder but "D:/" for a drive root. The check adds the
  // separator to the first and avoids doubling it on the second.
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return folder;
}

// ---------------------------------------------------------------------------------------------
TFBaseForm_BackDatabase::TFBaseForm_BackDatabase(QWidget* owner, const TqvServerAdminEnv& env,
                                                 const TqvServerListRow& row)
    : TqvAdminDialog(owner), m_env(env) {
  setObjectName(QStringLiteral("FBaseForm_BackDatabase"));
  setWindowTitle(QStringLiteral("帐套备份"));
  auto* layout = new QVBoxLayout(this);
  auto* text = new QLabel(QStringLiteral("帐套备份：出于安全考虑，帐套最好要经常备份，防止电脑出故障的时候可以恢复数据。"), this);
  text->setWordWrap(true);
  layout->addWidget(text);
  auto* info = new QGroupBox(QStringLiteral("要备份的帐套信息"), this);
  auto* infoForm = new QFormLayout(info);
  // Read-only because the set is fixed by the row the dialog was opened with; btn_OKClick reads
  // the number back from this editor.
  edt_DataName = qvAddEdit(info, infoForm, QStringLiteral("帐套号："), QStringLiteral("edt_DataName"), true);
  edt_DataCNName = qvAddEdit(info, infoForm, QStringLiteral("帐套名称："), QStringLiteral("edt_DataCNName"), true);
  layout->addWidget(info);
  grp_SaveTo = new QGroupBox(QStringLiteral("备份到"), this);
  grp_SaveTo->setObjectName(QStringLiteral("grp_SaveTo"));
  auto* saveForm = new QFormLayout(grp_SaveTo);
  addEditWithButton(grp_SaveTo, saveForm, QStringLiteral("存放目录："), edt_SaveDir, QStringLiteral("edt_SaveDir"),
                    btn_SaveDir, QStringLiteral("btn_SaveDir"));
  edt_SaveFile = qvAddEdit(grp_SaveTo, saveForm, QStringLiteral("文件名称："), QStringLiteral("edt_SaveFile"));
  layout->addWidget(grp_SaveTo);
  layout->addWidget(new QLabel(QStringLiteral("建议不要备份到C:盘，以免数据丢失"), this));
  lbl_Diagnostic = diagnosticLabel(this, QStringLiteral("备份工具"));
  layout->addWidget(lbl_Diagnostic);
  Diagnostic = new TqvDiagnosticMode(this, lbl_Diagnostic, QStringLiteral("帐套备份 - 诊断"));
  // Assigned to the base class's m_panel, which setBusy shows and hides.
  m_panel = qvMakeWaitPanel(this, QStringLiteral("正在备份帐套，请稍等......"), QStringLiteral("pnl_Back"));
  layout->addWidget(m_panel);
  btn_OK = qvMakeButton(this, QStringLiteral("确定"), QStringLiteral("btn_OK"));
  btn_Cancel = qvMakeButton(this, QStringLiteral("取消"), QStringLiteral("btn_Cancel"));
  layout->addLayout(buttonRow({btn_OK, btn_Cancel}));
  // Disabling the group box also disables the editors and the folder button inside it. The
  // information box is not listed, as its editors are read-only.
  m_busyDisabled = {grp_SaveTo, btn_OK, btn_Cancel};
  // showResult looks up the failed field here and puts the focus on its editor; a field missing
  // from the map moves no focus.
  m_fields = {{TqvAdminField::Folder, edt_SaveDir}, {TqvAdminField::FileName, edt_SaveFile}};
  connect(btn_SaveDir, &QPushButton::clicked, this, [this] { btn_SaveDirClick(); });
  connect(btn_OK, &QPushButton::clicked, this, [this] { btn_OKClick(); });
  connect(btn_Cancel, &QPushButton::clicked, this, &TFBaseForm_BackDatabase::reject);

  edt_DataName->setText(row.DataName);
  edt_DataCNName->setText(row.DataCNName);
  // The proposed name is built from the set's name and the time at which the dialog opens; it is
  // not renewed if the dialog stays open, and the operator may change it.
  edt_SaveFile->setText(qvBackupFileBase(row.DataCNName, m_env.context().clock()));
  // The folder of the last manual backup; before the first one the folder the automatic backup
  // writes to, else the default backup folder: never an empty box to fill in first.
  QString folder = row.BackDir.trimmed();
  // An AutobackDir without a value turns into an empty string, so the next fallback applies.
  if (folder.isEmpty()) folder = row.AutobackDir.toString().trimmed();
  if (folder.isEmpty()) folder = qvDefaultBackupFolder(m_env.context().backupRoot);
  edt_SaveDir->setText(folder);
}

void TFBaseForm_BackDatabase::btn_SaveDirClick() {
  const QString folder = qvChooseFolder(this, edt_SaveDir->text());
  // An empty answer means the picker was cancelled, and the typed folder is kept.
  if (!folder.isEmpty()) edt_SaveDir->setText(folder);
}

void TFBaseForm_BackDatabase::btn_OKClick() {
  // OK is disabled during the work, but this method is public and can be called directly; the
  // check keeps a second backup from starting inside the first.
  if (IsBusy()) return;
  TqvAdminResult result;
  {
    // The block ends the busy state before the result is shown. Otherwise the message would appear
    // under the wait cursor, and showResult could not focus an editor in a box that is still
    // disabled. The watch is declared second, so it is removed first.
    BusyScope busy(this);
    ToolWatchScope watch(m_env.backup->admin(), Diagnostic->Watch());
    QString target;
    result = m_env.backup->backupAccountSet(edt_DataName->text(), edt_SaveDir->text(), edt_SaveFile->text(), &target);
    // Written on success only, so a failed attempt does not overwrite the path of an earlier
    // backup.
    if (result.ok) TargetPath = target;
  }
  // The operator learns where the file went (the folder may have been typed without a separator).
  if (result.ok) result.message += QStringLiteral("\n备份文件：") + QDir::toNativeSeparators(TargetPath);
  // Only a success had its text extended above. showResult compares a failure's message with fixed
  // texts to tell a warning from an error, so that message must arrive unchanged.
  showResult(result);
  if (result.ok) accept();
}

// ---------------------------------------------------------------------------------------------
std::function<QString(QWidget*)> TFBaseForm_RestoreDatabase::ChooseFile = [](QWidget* parent) {
  // ChooseFile is static, so replacing it changes the file choice for every restore dialog at
  // once. The filter offers only *.qdb files.
  return QFileDialog::getOpenFileName(parent, QStringLiteral("恢复帐套"), QString(), QStringLiteral("qdb文件(*.qdb)"));
};

// Takes no row, because the target is a new set: number and name stay empty until FileChosen fills
// them.
TFBaseForm_RestoreDatabase::TFBaseForm_RestoreDatabase(QWidget* owner, const TqvServerAdminEnv& env)
    : TqvAdminDialog(owner), m_env(env) {
  setObjectName(QStringLiteral("FBaseForm_RestoreDatabase"));
  setWindowTitle(QStringLiteral("恢复帐套"));
  auto* layout = new QVBoxLayout(this);
  auto* text = new QLabel(QStringLiteral("帐套恢复：你可以选中以前备份功能备份出来的备份文件，然后用它来恢复成新的帐套。"), this);
  text->setWordWrap(true);
  layout->addWidget(text);
  GroupBox1 = new QGroupBox(QStringLiteral("帐套恢复"), this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  auto* form = new QFormLayout(GroupBox1);
  addEditWithButton(GroupBox1, form, QStringLiteral("备份文件："), edt_SaveDir, QStringLiteral("edt_SaveDir"), btn_File,
                    QStringLiteral("btn_File"));
  // The path comes from the file choice, not from typing, so it always arrives together with the
  // number and name that FileChosen sets.
  edt_SaveDir->setReadOnly(true);
  // QLineEdit has no double-click signal, so eventFilter catches the event to open the file
  // choice.
  edt_SaveDir->installEventFilter(this);
  edt_DataName = qvAddEdit(GroupBox1, form, QStringLiteral("帐套号："), QStringLiteral("edt_DataName"), true);
  edt_DataCNName = qvAddEdit(GroupBox1, form, QStringLiteral("帐套名称："), QStringLiteral("edt_DataCNName"));
  edt_Note = qvAddEdit(GroupBox1, form, QStringLiteral("说  明："), QStringLiteral("edt_Note"));
  layout->addWidget(GroupBox1);
  lbl_Diagnostic = diagnosticLabel(this, QStringLiteral("恢复工具"));
  layout->addWidget(lbl_Diagnostic);
  Diagnostic = new TqvDiagnosticMode(this, lbl_Diagnostic, QStringLiteral("恢复帐套 - 诊断"));
  m_panel = qvMakeWaitPanel(this, QStringLiteral("正在恢复帐套数据，请稍等......"), QStringLiteral("pnl_Restore"));
  layout->addWidget(m_panel);
  btn_OK = qvMakeButton(this, QStringLiteral("确定"), QStringLiteral("btn_OK"));
  btn_Cancel = qvMakeButton(this, QStringLiteral("取消"), QStringLiteral("btn_Cancel"));
  layout->addLayout(buttonRow({btn_OK, btn_Cancel}));
  m_busyDisabled = {GroupBox1, btn_OK, btn_Cancel};
  // edt_SaveDir holds the path of the backup file here, not a folder, hence its pairing with
  // BackupFile.
  m_fields = {{TqvAdminField::BackupFile, edt_SaveDir},
              {TqvAdminField::DataName, edt_DataName},
              {TqvAdminField::DataCNName, edt_DataCNName}};
  connect(btn_File, &QPushButton::clicked, this, [this] { btn_FileClick(); });
  connect(btn_OK, &QPushButton::clicked, this, [this] { btn_OKClick(); });
  connect(btn_Cancel, &QPushButton::clicked, this, &TFBaseForm_RestoreDatabase::reject);
}

bool TFBaseForm_RestoreDatabase::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edt_SaveDir && event->type() == QEvent::MouseButtonDblClick) {
    btn_FileClick();
    // Answering true consumes the double-click, so the editor does not also select a word in the
    // path.
    return true;
  }
  return TqvAdminDialog::eventFilter(watched, event);
}

void TFBaseForm_RestoreDatabase::btn_FileClick() {
  // Calling an empty std::function throws, so a missing chooser counts as a cancelled choice.
  const QString path = ChooseFile ? ChooseFile(this) : QString();
  if (!path.isEmpty()) FileChosen(path);
}

// Choosing another file makes a new number from the clock and replaces a name the operator had
// already typed; the note is left as it is.
void TFBaseForm_RestoreDatabase::FileChosen(const QString& path) {
  edt_DataName->setText(qvNewDataName(m_env.context().clock()));
  edt_SaveDir->setText(path);
  edt_DataCNName->setText(qvProposedRestoreName(path));
}

void TFBaseForm_RestoreDatabase::btn_OKClick() {
  if (IsBusy()) return;
  TqvAdminResult result;
  {
    BusyScope busy(this);
    ToolWatchScope watch(m_env.backup->admin(), Diagnostic->Watch());
    // Number and name are taken from the editors at this moment, so a changed name is the one
    // used.
    result = m_env.backup->restoreAccountSet(edt_SaveDir->text(), edt_DataName->text(), edt_DataCNName->text(),
                                             edt_Note->text());
  }
  // The restored set backs up automatically from now on, not only after the next start.
  if (result.ok) m_env.reloadSchedule();
  // The schedule is reloaded before this point, so it does not wait for the operator to close the
  // message.
  showResult(result);
  if (result.ok) accept();
}

// ---------------------------------------------------------------------------------------------
TFBaseForm_AutoBackDatabase::TFBaseForm_AutoBackDatabase(QWidget* owner, const TqvServerAdminEnv& env,
                                                         const TqvServerListRow& row)
    : TqvAdminDialog(owner), m_env(env), m_dataName(row.DataName) {
  setObjectName(QStringLiteral("FBaseForm_AutoBackDatabase"));
  setWindowTitle(QStringLiteral("帐套自动备份"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("帐套自动备份：出于安全考虑，帐套最好要经常备份，而自动备份就是不用人操作，由"), this));
  layout->addWidget(new QLabel(QStringLiteral("电脑按照指定的时间把帐套备份到指定的目录。"), this));
  auto* saveTo = new QGroupBox(QStringLiteral("备份到"), this);
  auto* form = new QFormLayout(saveTo);
  addEditWithButton(saveTo, form, QStringLiteral("存放目录："), edt_SaveDir, QStringLiteral("edt_SaveDir"), btn_SaveDir,
                    QStringLiteral("btn_SaveDir"));
  // For display only: the prefix cannot be edited and is not passed to saveAutoBackup.
  edt_Prefix = qvAddEdit(saveTo, form, QStringLiteral("文件前缀："), QStringLiteral("edt_Prefix"), true);
  layout->addWidget(saveTo);
  auto* when = new QGroupBox(QStringLiteral("自动备份设定"), this);
  auto* whenRow = new QHBoxLayout(when);
  whenRow->addWidget(new QLabel(QStringLiteral("设定于每"), when));
  edt_backDay = new QSpinBox(when);
  edt_backDay->setObjectName(QStringLiteral("edt_backDay"));
  // The spin box clamps to this range, so btn_OKClick passes on 1 to 100 days whatever value was
  // set or typed.
  edt_backDay->setRange(1, 100);
  whenRow->addWidget(edt_backDay);
  whenRow->addWidget(new QLabel(QStringLiteral("天"), when));
  edt_BackTime = new QTimeEdit(when);
  edt_BackTime->setObjectName(QStringLiteral("edt_BackTime"));
  edt_BackTime->setDisplayFormat(QStringLiteral("H:mm:ss"));
  whenRow->addWidget(edt_BackTime);
  layout->addWidget(when);
  txt_LastAutoBack = new QPlainTextEdit(qvAutoBackResultText(env.store().autoBackResult(row.DataName)), this);
  txt_LastAutoBack->setObjectName(QStringLiteral("txt_LastAutoBack"));
  txt_LastAutoBack->setReadOnly(true);
  txt_LastAutoBack->setFrameShape(QFrame::NoFrame);
  txt_LastAutoBack->setBackgroundRole(QPalette::Window);
  // The viewport stops painting its own background, so the text looks like part of the window
  // instead of an input box.
  txt_LastAutoBack->viewport()->setAutoFillBackground(false);
  txt_LastAutoBack->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  txt_LastAutoBack->setFocusPolicy(Qt::NoFocus);
  // Room for four lines and 8 pixels of margin: a line spacing of 15 gives 15 * 4 + 8 = 68 pixels.
  // Longer text scrolls.
  txt_LastAutoBack->setFixedHeight(txt_LastAutoBack->fontMetrics().lineSpacing() * 4 + 8);
  layout->addWidget(txt_LastAutoBack);
  btn_AutoBak = qvMakeButton(this, QStringLiteral("停止自动备份"), QStringLiteral("btn_AutoBak"));
  btn_OK = qvMakeButton(this, QStringLiteral("确定"), QStringLiteral("btn_OK"));
  btn_Cancel = qvMakeButton(this, QStringLiteral("取消"), QStringLiteral("btn_Cancel"));
  layout->addLayout(buttonRow({btn_AutoBak, btn_OK, btn_Cancel}));
  // This dialog sets neither a wait panel nor controls to disable, since its two actions run
  // without a BusyScope.
  m_fields = {{TqvAdminField::Folder, edt_SaveDir}};
  connect(btn_SaveDir, &QPushButton::clicked, this, [this] { btn_SaveDirClick(); });
  connect(btn_AutoBak, &QPushButton::clicked, this, [this] { btn_AutoBakClick(); });
  connect(btn_OK, &QPushButton::clicked, this, [this] { btn_OKClick(); });
  connect(btn_Cancel, &QPushButton::clicked, this, &TFBaseForm_AutoBackDatabase::reject);

  edt_Prefix->setText(QStringLiteral("B") + row.DataCNName);
  // A set without a folder of its own (its automatic backup was stopped) is offered the default
  // backup folder, as the manual backup offers it.
  QString folder = row.AutobackDir.toString().trimmed();
  if (folder.isEmpty()) folder = qvDefaultBackupFolder(m_env.context().backupRoot);
  edt_SaveDir->setText(folder);
  // A set with automatic backup on shows its stored days and time. Otherwise the dialog proposes
  // every 1 day at 2:00, which takes effect only if OK saves it.
  if (row.IsAutoBak) {
    edt_backDay->setValue(qvAutoBackDays(row.AutoBackDay));
    edt_BackTime->setTime(qvAutoBackTimeOfDay(row.AutoBackTime.toString()));
  } else {
    edt_backDay->setValue(1);
    edt_BackTime->setTime(QTime(2, 0));
  }
  // There is something to stop only while automatic backup is on for this set.
  btn_AutoBak->setEnabled(row.IsAutoBak);
}

void TFBaseForm_AutoBackDatabase::btn_SaveDirClick() {
  const QString folder = qvChooseFolder(this, edt_SaveDir->text());
  if (!folder.isEmpty()) edt_SaveDir->setText(folder);
}

// A success closes the dialog without a message; only a failure is shown, and the entries then
// stay for correction.
void TFBaseForm_AutoBackDatabase::btn_OKClick() {
  const TqvAdminResult result =
      m_env.backup->saveAutoBackup(m_dataName, edt_SaveDir->text(), edt_backDay->value(), edt_BackTime->time());
  if (!result.ok) {
    showResult(result);
    return;
  }
  // Reached only after a successful save, so a refused setting leaves the schedule as it was.
  m_env.reloadSchedule();
  accept();
}

void TFBaseForm_AutoBackDatabase::btn_AutoBakClick() {
  // Works on the set's number alone; changes made in the editors are not saved when automatic
  // backup is stopped.
  const TqvAdminResult result = m_env.backup->stopAutoBackup(m_dataName);
  if (!result.ok) {
    showResult(result);
    return;
  }
  m_env.reloadSchedule();
  accept();
}
