#pragma once
// The picker of one list: a search edit above a table of the list's records (code, name, input
// code). Typing filters the rows that hold the text in their code, name or input code. One record
// is taken in single mode, several in multiple mode; OK (or a double click, or Enter in the table)
// takes the selected records. 新增 (for users with the right to add to the list) opens the list's
// edit window; the record it saves is picked.
#include "SorvantaLists.h"
#include "qvFBaseForm.h"

#include <QStringList>

class QAction;
class QLabel;
class QLineEdit;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;

class TFSorvantaPicker : public TFBaseForm {
  Q_OBJECT

public:
  TFSorvantaPicker(const TSorvantaList& list, bool multiSelect);

  // Reads the list's records; throws EDatabaseError when the query fails.
  void LoadRecords();

  // The taken records, in the order shown; filled when the picker closes with OK.
  QStringList SelectedIDs() const { return m_ids; }
  QStringList SelectedNos() const { return m_nos; }
  QStringList SelectedNames() const { return m_names; }

  QLineEdit* edt_Search;
  QTableView* grd_List;
  QLabel* lbl_Count;
  QAction* actOK;
  QAction* actCancel;
  QAction* actAdd;

private:
  void actOKExecute();
  void actAddExecute();
  void searchChanged(const QString& text);
  void updateState();
  bool eventFilter(QObject* watched, QEvent* event) override;

  TSorvantaList m_list;
  bool m_multiSelect;
  QStandardItemModel* m_model;
  QSortFilterProxyModel* m_filter;
  QStringList m_ids, m_nos, m_names;
};
