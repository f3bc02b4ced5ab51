#pragma once
// "帐套管理": the list of account sets in data.db with new, delete (with the offered backup),
// backup, automatic backup, restore, properties, connection check and repair.
#include "qvAdminDialogKit.h"
#include "qvServerAdminEnv.h"

#include <functional>
#include <optional>

class QAction;
class QStandardItemModel;
class QTableView;
class QToolButton;

class TFBaseForm_DataBase : public TqvAdminDialog {
  Q_OBJECT
public:
  TFBaseForm_DataBase(QWidget* owner, const TqvServerAdminEnv& env);

  // Loads the list again, keeping the selected set when it is still there.
  void LoadList();
  // The selected set; nothing when the list is empty.
  std::optional<TqvServerListRow> Selected() const;
  // Selects the set with that database name; false when it is not in the list.
  bool SelectDataName(const QString& dataName);
  int RowCount() const;

  void act_NewExecute();
  void act_DelExecute();
  void act_BackExecute();
  void act_AutoBackExecute();
  void act_RestoreExecute();
  void act_PropertyExecute();
  void act_JoinCheckExecute();
  void act_NoDataRestoreExecute();

  QAction* act_New = nullptr;
  QAction* act_Del = nullptr;
  QAction* act_Back = nullptr;
  QAction* act_AutoBack = nullptr;
  QAction* act_Restore = nullptr;
  QAction* act_Property = nullptr;
  QAction* act_JoinCheck = nullptr;
  QAction* act_NoDataRestore = nullptr;
  QAction* act_Close = nullptr;
  QAction* act_Help = nullptr;
  QTableView* grdList = nullptr;
  QStandardItemModel* qryList = nullptr;

private:
  // "请选择帐套" when nothing is selected.
  std::optional<TqvServerListRow> selectedOrTell();
  void deleteSet(const QString& dataName);
  // Runs administration work with the window busy and disabled.
  TqvAdminResult runBusy(const std::function<TqvAdminResult()>& work);
  // Offers to roll back the prepared XA branches a refused delete names, asking for each one; the
  // branches the administrator chose.
  QStringList chooseXaToRollBack(const TqvAdminResult& refusal);
  // Opens the MySQL repair script after its notice; shows `missingText` when there is none.
  bool runRepairScript(const QString& missingText);

  TqvServerAdminEnv m_env;
  QVector<TqvServerListRow> m_rows;
};
