#pragma once
// The modal window "自定义设置": renames the user-definable fields and orders and shows or hides
// the line columns of t_comFieldName, per bill type. Edits collect in two temporary work tables
// (tmp_form, tmp_list) and are written back in one transaction on OK only.
#include "qvFBaseForm.h"

#include <QMap>
#include <QString>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TqvGridView;

class TFBaseForm_SetDefined : public TFBaseForm {
  Q_OBJECT

public:
  explicit TFBaseForm_SetDefined(QWidget* owner = nullptr);
  ~TFBaseForm_SetDefined() override;

  qint32 FBillTypeID = 0;
  bool btreeInit = false;
  bool bgridInit = false;
  bool bisSave = false;

  QTabWidget* pg_defined;
  QWidget* tab_com;
  QWidget* tab_bill;
  QGroupBox* gb_p;
  QGroupBox* gb_c;
  QGroupBox* gb_s;
  QTreeWidget* dbtree;
  QGroupBox* gb_Form;
  QLineEdit* edt_FFormDefined[3];
  QGroupBox* gb_List;
  TqvGridView* cxGTV;
  QPushButton* btnSave;
  QPushButton* btnCancel;
  QLineEdit* edt_foucus;

  // Selects the tree node of a bill type (as the user would); false when there is none.
  bool SelectBillType(int billTypeID);

  // Checks one caption edit: a bound edit left blank shows its hint + "不能为空!", takes the
  // focus back and answers false (the move or OK that was under way does not happen).
  bool validField(QLineEdit* edit);
  void WriteFromGTV();
  void setFormValue(QLineEdit* edit);
  bool SaveComValue(QLineEdit* edit);

  // Buttons.
  void btnSaveClick();
  void RzBitBtn1Click();  // 全选
  void RzBitBtn2Click();  // 全清
  void RzBitBtn3Click();  // 系统默认
  void RzBitBtn4Click();  // 上移
  void RzBitBtn5Click();  // 下移

protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void FormShow();
  void SetupWindow();
  void act_GetCom();
  void act_getTree();
  void act_treeChange();
  void act_getBillForm();
  void act_getBillList();
  void act_readlist();
  void act_SIDOder();
  void act_tempsavebill();
  void act_SaveBill();
  void act_SaveCom();
  void act_createqry();
  bool validEdits();
  void moveRow(int delta);
  QList<QLineEdit*> comEdits() const;
  void dbtreeChange(QTreeWidgetItem* current);

  int m_shownType = 0;  // the bill type shown in the grid and header edits (0 before the first)
  bool m_abortShown = false;  // the last failed check already showed its message
  QMap<QString, QString> m_comCaptions;  // "type;field" -> effective caption as read
};

// Opens the window modally for a type (a document type, a report type from 4000, or 0 for the
// base-data fields and every document type) and answers true when something was written back.
bool ShowSetDefined(qint32 BillTypeID);
