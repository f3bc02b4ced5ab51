#pragma once
// The price history of a document line: at which discounted prices the product went to or came
// from the document's client in earlier documents of the kind, within a period; for a customer
// also the product's four preset prices of the line's unit, one of which a double click returns.
#include "controls/qvEditors.h"
#include "controls/qvGridView.h"
#include "qvFBaseForm.h"
#include "qvQuery.h"

#include <QLabel>
#include <QPushButton>
#include <QVariant>
#include <memory>

class TFBaseForm_ProductHistoryPrice : public TFBaseForm {
  Q_OBJECT
  friend bool ShowProductHistoryPrice(int, int, int, int, int, int, const QString&, QVariant&, QVariant&);

public:
  explicit TFBaseForm_ProductHistoryPrice(QWidget* owner = nullptr);
  ~TFBaseForm_ProductHistoryPrice() override;

  QLabel* lblCaption;
  TqvComboBox* cxComboBox1;
  TqvDateEdit* dtp_Begin;
  TqvDateEdit* dtp_End;
  QPushButton* btn_Find;
  QWidget* pnl_ClientPrice;
  TqvTextEdit* edt_PrePriceName;
  TqvCurrencyEdit *edt_FPreprice1, *edt_FPreprice2, *edt_FPreprice3, *edt_FPosPrice;
  TqvGridView* GTVList;
  QPushButton* RzButton7;
  std::unique_ptr<TqvQuery> qryList;

  void btn_FindClick() { LoadHistoryPrices(); }
  void cxComboBox1PropertiesChange();
  // A double click on a price editor: that price is returned.
  void ReturnPrice(TqvCurrencyEdit* editor);
  void RzButton7Click() { done(mrCancelResult); }

protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  static constexpr int mrCancelResult = 2;
  void LoadClientPrices();
  void LoadHistoryPrices();

  int FBillTypeID = 0;
  int FClientID = 0;
  int FProductID = 0;
  int FUnitID = 0;
  int FClientType = 0;  // 1 customer, 2 supplier
  QString FClientName;
  bool bRet = false;
  QVariant RetPrice;
  QVariant RetClientPrice;
  bool m_shown = false;
};

// Shows the window modally; true with RetPrice when the user returned a price. RetClientPrice is
// the price of the customer's level (empty for a supplier or an unknown level).
bool ShowProductHistoryPrice(int BillTypeID, int ClientID, int ClientType, int ProductID, int UnitID, int InOrOut,
                             const QString& ClientName, QVariant& RetPrice, QVariant& RetClientPrice);
