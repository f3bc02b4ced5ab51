#pragma once
// Turns checked documents into accounting vouchers through the voucher template of their bill
// type. One run: the documents' states, the template check, the voucher lines built in
// temporary work tables, refusals for missing items, missing amounts or unbalanced sides, then
// one transaction that marks each document and writes its voucher, and the result window.
#include "qvSqlText.h"

#include <QString>
#include <QStringList>

class TForm_Info;
struct TqvOpenMonth;
class TqvQuery;

// What a run is asked to do (named fields: the callers' argument orders differ).
struct TqvVoucherRun {
  int billTypeID = 0;
  int voucherModelID = 0;  // 0: the bill type's default template; else the template of that FID
  QString billIDs;         // one id or ids separated by ","
  QString formTableName;   // the documents' header table
  QString listTableName;   // their line table
};

class TBillCreateVoucher {
public:
  TBillCreateVoucher();
  ~TBillCreateVoucher();
  TBillCreateVoucher(const TBillCreateVoucher&) = delete;
  TBillCreateVoucher& operator=(const TBillCreateVoucher&) = delete;

  // True when the run reached its result window, false when it stopped on the way (nothing is
  // written then). Statements that fail before the final transaction raise EDatabaseError.
  bool CreateVoucherMain(const TqvVoucherRun& run);

  // The text of the last result window.
  QString ResultText() const { return m_resultText; }
  int CreatedCount() const { return m_created; }

private:
  bool PrepareBillStates();
  bool CheckVoucherModel();
  bool BuildVoucherLines();
  bool WriteVouchers();
  // A document dated before the locked open month: marked refused (state 4), true.
  bool dateBefore(int billID, const TqvOpenMonth& open);
  bool writeOneVoucher(int billID, const QString& billName);
  void ShowVoucherResult();
  void progress(const QString& caption, int position, int maximum = 100);
  void exec(const QString& sql, const TqvParams& params = {});

  TqvQuery* qryVoucher;
  TqvQuery* qryModel;
  QStringList FSLBillID;
  TForm_Info* FormInfo = nullptr;
  int FBillTypeID = 0;
  int FVoucherModeID = 0;
  QString FFormTableName;
  QString FListTableName;
  int m_created = 0;
  QString m_resultText;
};
