#pragma once
// The print layouts of the documents that print: the header fields, the detail grid's columns and
// the footer fields of each document's default template, kept as data and referenced from the
// bill-kind records. printing/qvDefaultBillTemplates.h builds the templates from them.
#include <QList>

// One "label：[#field#]" cell of the header or footer.
struct TqvPrintField {
  const char* label;
  const char* text;
};

// One grid column: kind 't' text, 'c' centred, 'q' quantity (sums), 'p' price, 'm' money (sums);
// widths are relative, the grid fills the printable width.
struct TqvPrintColumn {
  const char* field;
  const char* caption;
  double width;
  char kind;
};

struct TqvPrintLayout {
  QList<TqvPrintField> header;
  QList<TqvPrintColumn> lines;
  QList<TqvPrintField> footer;
};

namespace qvPrintLayout {
// Number and date over product lines: the layout of a document without one of its own.
extern const TqvPrintLayout Plain;
extern const TqvPrintLayout PurOrder, SaleOrder, Purchase, SaleOut, Retail, Consignment, Fee, Inventory, Rebate,
    Transfer, OtherInOut, LossGain, Assembly, Voucher, Receipt, Payment, CostAdjust, ProductionTask, MaterialPicking,
    FinishedReceipt;
}  // namespace qvPrintLayout
