#pragma once
// The company data window (1036 with 2010, 0): the one row of t_comCompany, edited and saved
// in one transaction.
#include "qvFBaseForm.h"

#include <QHash>

class QLineEdit;
class QPushButton;
class TqvDMBase;

class TFShellCompany : public TFBaseForm {
  Q_OBJECT
public:
  explicit TFShellCompany(TqvDMBase& dm, QWidget* owner = nullptr);

  // The editors by column ("FName" -> edt_FName).
  QLineEdit* Editor(const QString& column) const { return m_editors.value(column); }
  QPushButton* btnSave;
  QPushButton* btnClose;

  // Reads the row; false (with a message) when it cannot.
  bool LoadData();
  // Writes the row; false (with a message) when it cannot.
  bool SaveData();

private:
  TqvDMBase& m_dm;
  QHash<QString, QLineEdit*> m_editors;
  int m_id = 0;  // FID of the row, 0 when the set has none yet
};
