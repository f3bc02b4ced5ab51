#pragma once
// The company's numbers of decimals for quantities and prices (t_comCompany FNumberDecimal and
// FPriceDecimal) and the display formats that go with them. Without a company row, or with a
// column left null, the answer is 2 decimals and ",0.00;-,0.00".
#include <QString>

struct TqvDecimalFormats {
  QString numberFormat = QStringLiteral(",0.00;-,0.00");
  QString priceFormat = QStringLiteral(",0.00;-,0.00");
  int numberDecimals = 2;
  int priceDecimals = 2;
};

// Reads the company row on the shared connection.
TqvDecimalFormats ReadDecimalFormats();
void GetDecimalFormat(QString& numberFormat, QString& priceFormat, int& numberDecimals, int& priceDecimals);
