#pragma once
// The dialogs of the account-set administration: new account set, its properties, the listening
// port and the remote access address. Each is shown modally and closes with OK after its work.
#include "qvAdminDialogKit.h"
#include "qvServerAdminEnv.h"

class QCheckBox;
class QGroupBox;
class QSpinBox;

// "新建帐套": the number proposed from the clock, the name and a note; OK creates the set from the
// template, registers it and asks the main window to reload its schedule.
class TFBaseForm_CreateDatabase : public TqvAdminDialog {
  Q_OBJECT
public:
  TFBaseForm_CreateDatabase(QWidget* owner, const TqvServerAdminEnv& env);
  void btn_OKClick();

  QLineEdit* edt_DataName = nullptr;
  QLineEdit* edt_DataCNName = nullptr;
  QLineEdit* edt_Note = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QPushButton* btn_OK = nullptr;
  QPushButton* btn_Cancel = nullptr;

private:
  TqvServerAdminEnv m_env;
};

// "帐套属性": name, server name and note of one set.
class TFBaseForm_PropertyDatabase : public TqvAdminDialog {
  Q_OBJECT
public:
  TFBaseForm_PropertyDatabase(QWidget* owner, const TqvServerAdminEnv& env, const TqvServerListRow& row);
  void btn_OKClick();

  QLineEdit* edt_DataName = nullptr;
  QLineEdit* edt_DataCNName = nullptr;
  QLineEdit* edt_ServerName = nullptr;
  QLineEdit* edt_Note = nullptr;
  QPushButton* btn_OK = nullptr;
  QPushButton* btn_Cancel = nullptr;

private:
  TqvServerAdminEnv m_env;
};

// "端口设置": the listening port, 100 to 10000, used from the next start.
class TFBaseForm_Port : public TqvAdminDialog {
  Q_OBJECT
public:
  TFBaseForm_Port(QWidget* owner, const TqvServerAdminEnv& env);
  void btn_OKClick();

  QLineEdit* edt_Port = nullptr;
  QPushButton* btn_OK = nullptr;
  QPushButton* btn_Cancel = nullptr;

private:
  TqvServerAdminEnv m_env;
};

// "远程接入地址设置（异地办公）": the address handed to clients in reply 122.
class TFBaseForm_FRemoteAddr : public TqvAdminDialog {
  Q_OBJECT
public:
  TFBaseForm_FRemoteAddr(QWidget* owner, const TqvServerAdminEnv& env);
  void btn_OKClick();

  QCheckBox* edt_IsActive = nullptr;
  QLineEdit* edt_Addr = nullptr;
  QPushButton* btn_OK = nullptr;
  QPushButton* btn_Cancel = nullptr;

private:
  TqvServerAdminEnv m_env;
};
