#pragma once
// One run of the stock cost engine: its condition, the global copy of it, the company's decimals,
// the statements it runs and the first-in-first-out memory of the run. Nothing is kept between
// runs; every work table is a TEMPORARY table of the shared connection.
#include "qvDBHelpers.h"
#include "qvDecimal.h"
#include "values/qvDateUtils.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <stdexcept>

class TqvConnection;
struct TqvFifoBook;

// The run cannot go on: a statement failed (the server's words) or the books hold what the engine
// cannot cost. The routine that started the run catches it and shows the text.
class ECostError : public std::runtime_error {
public:
  explicit ECostError(const QString& text) : std::runtime_error(text.toStdString()) {}
};

enum class TqvCostMode { Query = 0, Flagged = 2, All = 3 };
// Which products a statement reads: all, only first-in-first-out ones, or only the others.
enum class TqvCountMethod { All, Fifo, NotFifo };

struct TqvCostCondition {
  QDate startDate;
  QDate endDate;
  QList<int> productIds;     // empty: all products
  QList<int> storehouseIds;  // empty: all storehouses
  bool batchQuery = false;   // restricted to one batch (batchNo, kfDate)
  QString batchNo;
  QString kfDate;            // "yyyy-MM-dd" or empty
  bool checkedOnly = true;
  TqvCostMode mode = TqvCostMode::Query;
  QDate preDate;             // a day of the month whose period balance opens the range
  QDate accFirstDate;        // the first stock date
  QString tablePrefix = QStringLiteral("t_");  // "temp_" in a recalculation
  bool amountOnly = false;   // the global copy: receipts that bring their own value

  bool recalculation() const { return mode != TqvCostMode::Query; }
  // The copy that the per-product totals read: no storehouse restriction, receipts with value.
  TqvCostCondition Global() const {
    TqvCostCondition g = *this;
    g.storehouseIds.clear();
    g.amountOnly = true;
    return g;
  }
};

// The zero date of the stored parameters: "not set".
inline QDate qvCostZeroDate() { return QDate(1899, 12, 30); }

class TqvCostRun {
public:
  explicit TqvCostRun(TqvConnection* connection = nullptr);
  ~TqvCostRun();

  TqvCostCondition condition;
  int numberDecimals = 2;
  int priceDecimals = 2;

  // Runs a statement; throws ECostError when it fails.
  void Exec(const QString& sql, const TqvParams& params = {});
  // Opens a reading query of its own (valid until the next Read); throws when it fails.
  TqvQuery& Read(const QString& sql, const TqvParams& params = {});
  // Creates a work table: TEMPORARY, replacing the one of the name (columns and options as given).
  void CreateWorkTable(const QString& name, const QString& columnsAndOptions);
  void ReadDecimals();

  TqvConnection* connection() const { return m_connection; }
  // The month's first-in-first-out layers, kept from the matching until they are saved; and the
  // layers a month of the run left to the next, kept in memory rather than reread.
  std::shared_ptr<TqvFifoBook> fifo;
  std::shared_ptr<TqvFifoBook> carried;
  bool carryLayers = false;  // the month is not the run's last

  // A condition on a product column from the run's product restriction ("" when none).
  QString ProductRestriction(const QString& column, const TqvCostCondition& c) const;
  // The same for a storehouse column.
  static QString StorehouseRestriction(const QString& column, const TqvCostCondition& c);
  // The date range and checked mark on the header alias f; the dates are bound.
  static QString RangeAndChecked(const TqvCostCondition& c, TqvParams& params, const QString& alias = QStringLiteral("f"));

private:
  TqvConnection* m_connection;
  std::unique_ptr<TqvQuery> m_exec;
  std::unique_ptr<TqvQuery> m_read;
};

// Runs f; false when it threw, with the reason in `failure`, also written to the daily log as
// "成本计算失败：" + reason.
bool qvCostAttempt(const std::function<void()>& f, QString& failure);

// A production date column as text: "" for NULL.
QString qvDateText(const QString& column);
// The non-empty conditions joined with "and"; "1=1" when there is none.
QString qvAndAll(const QStringList& conditions);
