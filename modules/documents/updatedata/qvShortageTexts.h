#pragma once
// The texts of a stock or batch shortage, wherever it is found (a window's or list's quick test,
// the test under the lock) and shown: the refusal, the question when negative stock is asked
// about, and the refusal when the stock cannot be read.
#include <QList>
#include <QString>
#include <QStringList>

// A document list's: "存在商品[ names ]库存不足" (a name holding a comma, blank or double quote set
// in double quotes), or for a document whose header product leaves, "拆卸商品[" + name + "]库存不足".
QString ListStockShortText(const QStringList& products, bool headerProductLeaves);
// A document window's: "第[1,3]行的商品库存不足" by its grid rows, or "商品[" + name + "]库存不足" for
// a document whose header product leaves.
QString RowsStockShortText(const QList<int>& rows);
QString ProductStockShortText(const QString& product);
// "商品[" + name + "]批次库存不足".
QString BatchShortText(const QString& product);

// The refusal asked about when negative stock (or batch stock) is allowed but asked about.
QString StockShortQuestion(const QString& shortText);
QString BatchShortQuestion(const QString& shortText);

// The refusals when the balances or the batch rows cannot be read.
QString StockUnreadableMessage();
QString BatchStockUnreadableMessage();
