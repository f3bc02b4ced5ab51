/*
 * Lets the user pick one stocked batch of a product in a modal window. SelectProductBatchNo puts
 * the product and storehouse into the window's fields before showing it, because the first show
 * event reads the heading, columns and batches. OK or a double click on a row stores the focused
 * row's id and the success mark, which SelectProductBatchNo reads once the window has closed.
 */
#include "qvFBaseForm_ProductBatchNo.h"

#include "controls/qvGridDataController.h"
#include "controls/qvListColumns.h"
#include "qvBillType.h"
#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "qvMessageDlg.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

TFBaseForm_ProductBatchNo::TFBaseForm_ProductBatchNo(QWidget* owner)
    : TFBaseForm(owner), qryList(std::make_unique<TqvQuery>(qvDMBase ? qvDMBase->UniConnection1 : nullptr)) {
  setWindowTitle(QStringLiteral("库存批号"));
  auto* layout = new QVBoxLayout(this);
  auto* header = new QHBoxLayout;
  lbl_FNo = new QLabel(this);
  lbl_FNo->setObjectName(QStringLiteral("lbl_FNo"));
  lbl_FName = new QLabel(this);
  lbl_FName->setObjectName(QStringLiteral("lbl_FName"));
  header->addWidget(new QLabel(QStringLiteral("商品编码："), this));
  header->addWidget(lbl_FNo);
  header->addWidget(new QLabel(QStringLiteral("商品名称："), this));
  header->addWidget(lbl_FName);
  header->addStretch();
  layout->addLayout(header);
  GTVList = new TqvGridView(this);
  GTVList->setObjectName(QStringLiteral("GTVList"));
  GTVList->SetEditing(false);
  GTVList->SetFooterVisible(true);
  layout->addWidget(GTVList);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  btn_OK = new QPushButton(QStringLiteral("确定"), this);
  btn_OK->setObjectName(QStringLiteral("btn_OK"));
  RzButton7 = new QPushButton(QStringLiteral("退出"), this);
  RzButton7->setObjectName(QStringLiteral("RzButton7"));
  buttons->addWidget(btn_OK);
  buttons->addWidget(RzButton7);
  layout->addLayout(buttons);
  connect(btn_OK, &QPushButton::clicked, this, [this] { btn_OKClick(); });
  connect(RzButton7, &QPushButton::clicked, this, [this] { RzButton7Click(); });
  connect(GTVList, &TqvGridView::CellDblClick, this, [this] { btn_OKClick(); });
}

TFBaseForm_ProductBatchNo::~TFBaseForm_ProductBatchNo() = default;

// Loads on the first show only, since Qt sends the event again whenever a hidden window is shown.
// The constructor cannot load, as the product and storehouse are not set yet at that point.
void TFBaseForm_ProductBatchNo::showEvent(QShowEvent* event) {
  TFBaseForm::showEvent(event);
  if (m_shown) return;
  m_shown = true;
  bRet = false;
  InitBatchForm();
  LoadBatches();
}

void TFBaseForm_ProductBatchNo::InitBatchForm() {
  TqvQuery* q = ToolQuery();
  if (OpenQuery(q, QStringLiteral("select FNo, FName from t_comProducts where FID = :id"), {{QStringLiteral("id"), FProductID}}) > 0) {
    lbl_FNo->setText(q->FieldByName(QStringLiteral("FNo")).AsString());
    lbl_FName->setText(q->FieldByName(QStringLiteral("FName")).AsString());
  }
  SetListColumns(GTVList, qvBillType::BatchStock);
  SetListSummary(GTVList, qvBillType::BatchStock);
}

void TFBaseForm_ProductBatchNo::LoadBatches() {
  TqvParams params{{QStringLiteral("product"), FProductID}};
  // The inner joins drop a batch whose product or storehouse record is gone.
  QString sql = QStringLiteral(
      "select T1.FID, T1.FProductID, T1.FStorehouseID, T1.FBatchNo1, T1.FNumber, T2.FName as FProductName, "
      "T3.FName as FStorehouseName, T1.FKFDate, T1.FKFPeriod, T1.FPeriodDate from t_comProductBatchNo T1 "
      "join t_comProducts T2 on T2.FID = T1.FProductID join t_comStorehouse T3 on T3.FID = T1.FStorehouseID "
      "where T1.FProductID = :product and IfNull(T1.FNumber,0) <> 0");
  // The placeholder and its value are added together, so the storehouse parameter is bound only
  // when the statement names it.
  if (FStorehouseID > 0) {
    sql += QStringLiteral(" and T1.FStorehouseID = :store");
    params.append({QStringLiteral("store"), FStorehouseID});
  }
  sql += QStringLiteral(" order by T1.FKFDate, T1.FBatchNo1");
  // A failing statement leaves the grid empty.
  if (OpenQuery(qryList.get(), sql, params) < 0) qryList->Close();
  GTVList->DataController()->LoadFromDataSet(*qryList);
}

// The window closes with mrOk even when no row is focused, so bRet, not the modal result, tells
// whether a batch was picked. With an empty grid the row test fails, FID becomes 0 and bRet false.
void TFBaseForm_ProductBatchNo::btn_OKClick() {
  const int row = GTVList->FocusedRecordIndex();
  const bool any = row >= 0 && row < GTVList->DataController()->RecordCount();
  FID = any ? GTVList->DataController()->Value(row, QStringLiteral("FID")).toInt() : 0;
  bRet = any;
  done(mrOk);
}

void TFBaseForm_ProductBatchNo::RzButton7Click() {
  bRet = false;
  FID = 0;
  done(mrCancel);
}

// Closing by the title bar runs neither button's handler; the fields then still hold their
// starting values, so batchId is 0 and the result false.
bool SelectProductBatchNo(int productId, int storehouseId, int& batchId) {
  TFBaseForm_ProductBatchNo window(QApplication::activeWindow());
  window.FProductID = productId;
  window.FStorehouseID = storehouseId;
  window.ShowModal();
  batchId = window.FID;
  return window.bRet;
}
