/*
 * Lists the document lines of one product for one client over a period and, for clients of type 1,
 * the product's current prices, one of which a double click hands back. ShowProductHistoryPrice
 * fills the window's fields, shows it and copies the results out after it closes. The first show
 * event sets the period, then loads the current prices and the history. Two results are kept
 * apart: RetPrice, chosen by the user, and RetClientPrice, the price of the client's own level,
 * found without any choice.
 */
#include "qvFBaseForm_ProductHistoryPrice.h"

#include "controls/qvFindPanel.h"
#include "controls/qvGridDataController.h"
#include "controls/qvListColumns.h"
#include "catalogue/qvBillKinds.h"
#include "catalogue/qvBillListQuery.h"
#include "qvBillType.h"
#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "values/qvDateUtils.h"

#include <QApplication>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

TFBaseForm_ProductHistoryPrice::TFBaseForm_ProductHistoryPrice(QWidget* owner)
    : TFBaseForm(owner), qryList(std::make_unique<TqvQuery>(qvDMBase ? qvDMBase->UniConnection1 : nullptr)) {
  auto* layout = new QVBoxLayout(this);
  auto* heading = new QHBoxLayout;
  lblCaption = new QLabel(this);
  lblCaption->setObjectName(QStringLiteral("lblCaption"));
  heading->addWidget(lblCaption);
  heading->addStretch();
  heading->addWidget(new QLabel(QStringLiteral("日期："), this));
  cxComboBox1 = new TqvComboBox(this);
  cxComboBox1->setObjectName(QStringLiteral("cxComboBox1"));
  cxComboBox1->SetItems({QStringLiteral("今日"), QStringLiteral("本周"), QStringLiteral("本月"), QStringLiteral("本年"),
                         QStringLiteral("自定义")});
  // Index 4 is the free period. It is set before the signal is connected below, so it does not run
  // cxComboBox1PropertiesChange; showEvent fills the dates instead.
  cxComboBox1->SetItemIndex(4);
  dtp_Begin = new TqvDateEdit(this);
  dtp_End = new TqvDateEdit(this);
  btn_Find = new QPushButton(QStringLiteral("查询(&F)"), this);
  heading->addWidget(cxComboBox1);
  heading->addWidget(dtp_Begin);
  heading->addWidget(new QLabel(QStringLiteral("至"), this));
  heading->addWidget(dtp_End);
  heading->addWidget(btn_Find);
  layout->addLayout(heading);

  pnl_ClientPrice = new QWidget(this);
  pnl_ClientPrice->setObjectName(QStringLiteral("pnl_ClientPrice"));
  auto* prices = new QHBoxLayout(pnl_ClientPrice);
  prices->addWidget(new QLabel(QStringLiteral("客户售价等级："), pnl_ClientPrice));
  edt_PrePriceName = new TqvTextEdit(pnl_ClientPrice);
  edt_PrePriceName->setReadOnly(true);
  prices->addWidget(edt_PrePriceName);
  const auto priceEditor = [&](const char* name, const QString& caption) {
    prices->addWidget(new QLabel(caption, pnl_ClientPrice));
    auto* e = new TqvCurrencyEdit(pnl_ClientPrice);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    e->SetDecimalPlaces(2);
    e->SetDisplayFormat(QStringLiteral(",0.00;-,0.00"));
    e->setToolTip(QStringLiteral("双击返回当前价格"));
    // The double click is caught in eventFilter, which compares the watched object with its own
    // list of editors; an editor added here but not there would show the tooltip and return
    // nothing.
    e->installEventFilter(this);
    prices->addWidget(e);
    return e;
  };
  edt_FPreprice1 = priceEditor("edt_FPreprice1", QStringLiteral("售价一："));
  edt_FPreprice2 = priceEditor("edt_FPreprice2", QStringLiteral("售价二："));
  edt_FPreprice3 = priceEditor("edt_FPreprice3", QStringLiteral("售价三："));
  edt_FPosPrice = priceEditor("edt_FPosPrice", QStringLiteral("零售价："));
  // Stays hidden unless LoadClientPrices finds client type 1.
  pnl_ClientPrice->hide();
  layout->addWidget(pnl_ClientPrice);

  GTVList = new TqvGridView(this);
  GTVList->setObjectName(QStringLiteral("GTVList"));
  GTVList->SetEditing(false);
  layout->addWidget(GTVList);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  RzButton7 = new QPushButton(QStringLiteral("退出"), this);
  bottom->addWidget(RzButton7);
  layout->addLayout(bottom);

  connect(btn_Find, &QPushButton::clicked, this, [this] { btn_FindClick(); });
  connect(cxComboBox1, &QComboBox::currentIndexChanged, this, [this] { cxComboBox1PropertiesChange(); });
  connect(RzButton7, &QPushButton::clicked, this, [this] { RzButton7Click(); });
}

TFBaseForm_ProductHistoryPrice::~TFBaseForm_ProductHistoryPrice() = default;

// Later shows keep the period and rows as they are. The results are reset first, so leaving
// without a choice gives false and a price of 0. The dates must be set before LoadHistoryPrices,
// which reads them from the editors.
void TFBaseForm_ProductHistoryPrice::showEvent(QShowEvent* event) {
  TFBaseForm::showEvent(event);
  if (m_shown) return;
  m_shown = true;
  bRet = false;
  RetPrice = 0;
  const QDate today = QDate::currentDate();
  dtp_Begin->SetDate(QDate(today.year(), 1, 1));
  dtp_End->SetDate(MonthLastDay(today));
  LoadClientPrices();
  LoadHistoryPrices();
}

// The position in the combo box is handed on as the kind of period, so the order of its items
// matters: 0 today, 1 this week, 2 this month, 3 this year, 4 free.
void TFBaseForm_ProductHistoryPrice::cxComboBox1PropertiesChange() {
  SetPeriodDates(cxComboBox1->ItemIndex(), dtp_Begin, dtp_End);
}

// For a client type other than 1 only the headings and columns are set, and RetClientPrice stays
// untouched. One query object serves both reads, so the prices are copied into the editors before
// the client's level is read.
void TFBaseForm_ProductHistoryPrice::LoadClientPrices() {
  setWindowTitle(QStringLiteral("历史价 - 查看"));
  lblCaption->setText(FClientName);
  if (FClientType == 1) {
    pnl_ClientPrice->show();
    TqvQuery* q = ToolQuery();
    // Without a unit, the product's unit row with FSID 1 supplies the prices.
    const QString unitRow = FUnitID != 0 ? QStringLiteral("FUnitID = :unit") : QStringLiteral("FSID = 1");
    if (OpenQuery(q,
                  QStringLiteral("select FPosPrice, FPrePrice1, FPrePrice2, FPrePrice3 from t_comProductUnit where FProductID "
                                 "= :product and ") + unitRow,
                  {{QStringLiteral("product"), FProductID}, {QStringLiteral("unit"), FUnitID}}) > 0) {
      edt_FPreprice1->SetValue(q->FieldByName(QStringLiteral("FPrePrice1")).AsDecimal());
      edt_FPreprice2->SetValue(q->FieldByName(QStringLiteral("FPrePrice2")).AsDecimal());
      edt_FPreprice3->SetValue(q->FieldByName(QStringLiteral("FPrePrice3")).AsDecimal());
      edt_FPosPrice->SetValue(q->FieldByName(QStringLiteral("FPosPrice")).AsDecimal());
    }
    int level = 0;  // a customer not found counts as level 0
    if (OpenQuery(q, QStringLiteral("select IfNull(FPrePriceID,0) as FLevel from t_comClient where FID = :id and FType = 1"),
                  {{QStringLiteral("id"), FClientID}}) > 0)
      level = q->FieldByName(QStringLiteral("FLevel")).AsInteger();
    // The position in this table is the client's level, so the order must not change: level 0 is
    // the retail price, and level 2 gives the second price from edt_FPreprice2.
    const std::pair<const char*, TqvCurrencyEdit*> levels[] = {
        {"零售价", edt_FPosPrice}, {"售价一", edt_FPreprice1}, {"售价二", edt_FPreprice2}, {"售价三", edt_FPreprice3}};
    // A level outside 0 to 3, say 4, leaves the name and RetClientPrice as they were.
    if (level >= 0 && level <= 3) {
      edt_PrePriceName->setText(QString::fromUtf8(levels[level].first));
      RetClientPrice = levels[level].second->EditValue();
    }
  }
  SetListColumns(GTVList, qvBillType::PriceHistory);
  SetListSummary(GTVList, qvBillType::PriceHistory);
}

// A bill kind without a list query or a client column for price history has nothing to look up,
// and the grid is left alone. Table and column names are joined into the SQL text, where bound
// values cannot stand, so they must pass as plain identifiers first.
void TFBaseForm_ProductHistoryPrice::LoadHistoryPrices() {
  const TqvBillListQuery* kind = BillKind(FBillTypeID).listQuery;
  if (!kind || kind->priceHistoryClient.isEmpty() || !qvIsPlainIdentifier(kind->headerTable) ||
      !qvIsPlainIdentifier(kind->lineTable) || !qvIsPlainIdentifier(kind->priceHistoryClient))
    return;
  // Through distinct, lines of one document alike in every selected column merge into one row.
  // Lines with an empty or zero discount price are left out, while the left joins keep a line
  // whose product or unit record is gone.
  const QString sql =
      QStringLiteral("select distinct T1.FID, T1.FBillDate, T1.FBillNo, T4.FNo as FProductNo, T4.FName as FProductName, "
                     "T3.FNumber, T3.FDiscountPrice, T3.FDiscountAmount, T6.FName as FStdUnitName, T5.FName as FUnitName "
                     "from ") +
      kind->headerTable + QStringLiteral(" T1 join ") + kind->lineTable +
      QStringLiteral(" T3 on T3.FFormID = T1.FID left join t_comProducts T4 on T4.FID = T3.FProductID "
                     "left join t_comUnit T5 on T5.FID = T3.FUnitID left join t_comUnit T6 on T6.FID = T4.FStdUnitID "
                     "left join t_comClient T2 on T2.FID = T1.") +
      kind->priceHistoryClient +
      QStringLiteral(" where T1.FBillDate >= :begin and T1.FBillDate < :end and T1.") + kind->priceHistoryClient +
      QStringLiteral(" = :client and T3.FProductID = :product and IfNull(T3.FDiscountPrice,0) <> 0 "
                     "order by T1.FBillDate, T1.FBillNo");
  // The end is exclusive and one day on, so documents with a time of day on the last day count: an
  // end date of 31 May reads as before 1 June.
  const TqvParams params{{QStringLiteral("begin"), dtp_Begin->Date()},
                         {QStringLiteral("end"), dtp_End->Date().addDays(1)},
                         {QStringLiteral("client"), FClientID},
                         {QStringLiteral("product"), FProductID}};
  if (OpenQuery(qryList.get(), sql, params) < 0) qryList->Close();
  GTVList->DataController()->LoadFromDataSet(*qryList);
}

// Sets bRet before closing, since ShowProductHistoryPrice reports that mark and not the modal
// result.
void TFBaseForm_ProductHistoryPrice::ReturnPrice(TqvCurrencyEdit* editor) {
  RetPrice = editor->EditValue();
  bRet = true;
  done(1);
}

bool TFBaseForm_ProductHistoryPrice::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick)
    for (TqvCurrencyEdit* e : {edt_FPreprice1, edt_FPreprice2, edt_FPreprice3, edt_FPosPrice})
      if (watched == e) {
        ReturnPrice(e);
        return true;
      }
  return TFBaseForm::eventFilter(watched, event);
}

// Leaving without a choice returns false with RetPrice at 0, not empty, so the return value must
// decide whether the price is used. RetClientPrice is filled even then, when the client's type is
// 1 and the level is 0 to 3.
bool ShowProductHistoryPrice(int BillTypeID, int ClientID, int ClientType, int ProductID, int UnitID, int InOrOut,
                             const QString& ClientName, QVariant& RetPrice, QVariant& RetClientPrice) {
  RetPrice.clear();
  RetClientPrice.clear();
  TFBaseForm_ProductHistoryPrice window(QApplication::activeWindow());
  window.FBillTypeID = BillTypeID;
  window.FClientID = ClientID;
  window.FClientType = ClientType;
  window.FProductID = ProductID;
  window.FUnitID = UnitID;
  window.FClientName = ClientName;
  window.ShowModal();
  RetPrice = window.RetPrice;
  RetClientPrice = window.RetClientPrice;
  return window.bRet;
}
