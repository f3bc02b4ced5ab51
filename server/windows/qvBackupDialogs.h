#pragma once
// Backup, restore and automatic-backup dialogs of an account set, and the folder picker.
#include "qvAdminDialogKit.h"
#include "qvServerAdminEnv.h"
#include "qvToolConsole.h"

#include <functional>

class QFileSystemModel;
class QGroupBox;
class QPlainTextEdit;
class QSpinBox;
class QTimeEdit;
class QTreeView;

// "存放目录": a tree of the machine's folders; OK answers the chosen folder.
class TFBaseForm_BackDatabase_SaveDir : public TqvAdminDialog {
  Q_OBJECT
public:
  TFBaseForm_BackDatabase_SaveDir(QWidget* owner, const QString& defaultFolder);
  // Makes `path` the selected folder, as a click in the tree does.
  void SelectFolder(const QString& path);
  QString SelectedFolder() const { return m_selected; }
  void btn_OKClick();

  QTreeView* tv_Folders = nullptr;
  QLabel* lbl_Path = nullptr;
  QPushButton* btn_OK = nullptr;
  QPushButton* btn_Cancel = nullptr;

private:
  QFileSystemModel* m_model = nullptr;
  QString m_selected;
};

// Opens the folder picker with `current` as its default; answers the chosen folder, empty when
// it was cancelled.
QString qvChooseFolder(QWidget* owner, const QString& current);

// "帐套备份": a manual backup of one set into a folder under a file name.
class TFBaseForm_BackDatabase : public TqvAdminDialog {
  Q_OBJECT
public:
  TFBaseForm_BackDatabase(QWidget* owner, const TqvServerAdminEnv& env, const TqvServerListRow& row);
  void btn_OKClick();
  void btn_SaveDirClick();

  QLineEdit* edt_DataName = nullptr;
  QLineEdit* edt_DataCNName = nullptr;
  QLineEdit* edt_SaveDir = nullptr;
  QLineEdit* edt_SaveFile = nullptr;
  QPushButton* btn_SaveDir = nullptr;
  QGroupBox* grp_SaveTo = nullptr;
  QPushButton* btn_OK = nullptr;
  QPushButton* btn_Cancel = nullptr;
  QLabel* lbl_Diagnostic = nullptr;
  TqvDiagnosticMode* Diagnostic = nullptr;  // Alt+O: the dump runs in a window of its own
  QString TargetPath;  // the file of the last successful backup

private:
  TqvServerAdminEnv m_env;
};

// "恢复帐套": a backup file loaded into a new set.
class TFBaseForm_RestoreDatabase : public TqvAdminDialog {
  Q_OBJECT
public:
  TFBaseForm_RestoreDatabase(QWidget* owner, const TqvServerAdminEnv& env);
  // What the file button does once a file is chosen: new number, the path, the proposed name.
  void FileChosen(const QString& path);
  void btn_FileClick();
  void btn_OKClick();

  // The file dialog (tests replace it); answers the chosen file, empty when cancelled.
  static std::function<QString(QWidget* parent)> ChooseFile;

  QLineEdit* edt_SaveDir = nullptr;
  QLineEdit* edt_DataName = nullptr;
  QLineEdit* edt_DataCNName = nullptr;
  QLineEdit* edt_Note = nullptr;
  QPushButton* btn_File = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QPushButton* btn_OK = nullptr;
  QPushButton* btn_Cancel = nullptr;
  QLabel* lbl_Diagnostic = nullptr;
  TqvDiagnosticMode* Diagnostic = nullptr;  // Alt+O: the load runs in a window of its own

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  TqvServerAdminEnv m_env;
};

// "帐套自动备份": automatic backup of one set every so many days at a time of day.
class TFBaseForm_AutoBackDatabase : public TqvAdminDialog {
  Q_OBJECT
public:
  TFBaseForm_AutoBackDatabase(QWidget* owner, const TqvServerAdminEnv& env, const TqvServerListRow& row);
  void btn_OKClick();
  void btn_AutoBakClick();
  void btn_SaveDirClick();

  QLineEdit* edt_SaveDir = nullptr;
  QLineEdit* edt_Prefix = nullptr;
  QSpinBox* edt_backDay = nullptr;
  QTimeEdit* edt_BackTime = nullptr;
  QPushButton* btn_SaveDir = nullptr;
  QPushButton* btn_AutoBak = nullptr;
  QPushButton* btn_OK = nullptr;
  QPushButton* btn_Cancel = nullptr;
  // The set's last automatic backup and its error: a few lines that break anywhere (a path, a
  // tool's message) and scroll, so that a long reason never takes the room of the boxes above.
  QPlainTextEdit* txt_LastAutoBack = nullptr;

private:
  TqvServerAdminEnv m_env;
  QString m_dataName;
};
