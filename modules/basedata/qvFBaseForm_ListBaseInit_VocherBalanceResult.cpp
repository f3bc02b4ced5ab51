/*
 * Shows the stored openings as two rows, opening balance and year to date, with debit, credit and
 * their difference, and a verdict below them. The constructor only lays out the grid; the figures
 * are read at the first show, so the caller must set GFVoucherStartDate between construction and
 * ShowModal. Nothing is written back.
 */
#include "qvFBaseForm_ListBaseInit_VocherBalanceResult.h"

#include "controls/qvGridColumn.h"
#include "controls/qvGridDataController.h"
#include "controls/qvGridView.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

TFBaseForm_ListBaseInit_VocherBalanceResult::TFBaseForm_ListBaseInit_VocherBalanceResult(QWidget* owner)
    : TFBaseForm(owner) {
  setObjectName(QStringLiteral("FBaseForm_ListBaseInit_VocherBalanceResult"));
  setWindowTitle(QStringLiteral("试算借贷平衡"));
  cxGTV = new TqvGridView(this);
  cxGTV->setObjectName(QStringLiteral("cxGTV"));
  cxGTV->SetEditing(false);
  const char* const columns[][2] = {{"FItem", "试算项"}, {"FDebitAmount", "借方"}, {"FCreditAmount", "贷方"}, {"FAmount", "差额"}};
  for (const auto& c : columns) {
    TqvGridColumn* column = cxGTV->CreateColumn(QLatin1String(c[0]));
    column->SetCaption(QString::fromUtf8(c[1]));
    // The three amount columns are typed and formatted as currency; the item column stays plain
    // text.
    if (QLatin1String(c[0]) != QLatin1String("FItem")) {
      column->SetValueType(TqvValueType::Currency);
      column->SetDisplayFormat(QStringLiteral(",0.00;-,0.00"));
    }
  }
  lblResult = new QLabel(QStringLiteral("试算结果"), this);
  lblResult->setObjectName(QStringLiteral("lblResult"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(cxGTV, 1);
  layout->addWidget(lblResult);
}

void TFBaseForm_ListBaseInit_VocherBalanceResult::showEvent(QShowEvent* event) {
  TFBaseForm::showEvent(event);
  // One read per dialog: showing the same instance again keeps the first figures, even if the date
  // was changed since.
  if (m_shown) return;
  m_shown = true;
  FormShow();
}

void TFBaseForm_ListBaseInit_VocherBalanceResult::keyPressEvent(QKeyEvent* event) {
  // Only a bare Escape is handled here; with a modifier held it goes on to the base class.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    reject();
    return;
  }
  TFBaseForm::keyPressEvent(event);
}

void TFBaseForm_ListBaseInit_VocherBalanceResult::FormShow() {
  TqvTrialBalance balance;
  const bool read = ReadTrialBalance(GFVoucherStartDate, balance);
  TqvGridDataController* data = cxGTV->DataController();
  data->SetRecordCount(2);
  const struct {
    const char* item;
    TqvDecimal debit, credit;
  } rows[] = {{"期初余额(原币)", balance.EndDebit, balance.EndCredit}, {"本年累计(原币)", balance.YearDebit, balance.YearCredit}};
  // The difference is debit minus credit and keeps its sign: 500.00 against 499.99 shows 0.01, and
  // 499.99 against 500.00 shows -0.01.
  for (int r = 0; r < 2; ++r) {
    data->SetValue(r, QStringLiteral("FItem"), QString::fromUtf8(rows[r].item));
    data->SetValue(r, QStringLiteral("FDebitAmount"), rows[r].debit.toString());
    data->SetValue(r, QStringLiteral("FCreditAmount"), rows[r].credit.toString());
    data->SetValue(r, QStringLiteral("FAmount"), (rows[r].debit - rows[r].credit).toString());
  }
  // The item names are longer than the grid's default width: the column takes what they need.
  TqvGridColumn* item = cxGTV->ColumnByName(QStringLiteral("FItem"));
  const QAbstractItemView* cells = cxGTV->Table();
  // The wider of the cells' and the header's size hints wins, so neither the item names nor the
  // caption is cut off.
  item->SetWidth(qMax(cells->sizeHintForColumn(item->Index()), cxGTV->Header()->sectionSizeHint(item->Index())));
  // Without the stored rows nothing can be said to balance.
  lblResult->setText(QStringLiteral("试算结果") +
                     (read && balance.Balanced() ? QStringLiteral(":平衡!") : QStringLiteral(":不平衡!")));
}
