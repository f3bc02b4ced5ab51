#pragma once
// The shell's shared data module: the one connection to the account set, the two shared queries,
// the signed-in user, the shell's window and client area, the option switches and the pick
// results. The shell creates it before it loads any module; modules read it and write only the
// pick results, FHostName's neighbours they are told to, FHideSalePriceHint and FCloseDate.
#include "qvConnection.h"
#include "qvQuery.h"
#include "qvWindows.h"

#include <QDateTime>
#include <QString>
#include <memory>

class TqvDMBase {
public:
  // A second module (a test's second workstation) names its connection apart; the shell's is
  // "UniConnection1".
  explicit TqvDMBase(const QString& connectionName = QStringLiteral("UniConnection1"));
  ~TqvDMBase();
  TqvDMBase(const TqvDMBase&) = delete;
  TqvDMBase& operator=(const TqvDMBase&) = delete;

  TqvConnection* UniConnection1;  // every module query and statement runs on it
  TqvQuery* qryTool;              // used by the query and statement helpers (not re-entrant)
  TqvQuery* qryTool2;             // look-ups while qryTool is busy

  QString FHostName;
  QString FIpAddr;
  int FUserID = 0;
  QString FUserName;
  qint32 FCheckUserRight = 0;  // 0: the user's rights are not checked

  // Pick results: written by picker windows, cleared by the caller before a pick.
  int FSelectCount = 0;
  QString FSelectIDs;
  QString FSelectNo;
  QString FSelectName;
  void ClearSelection();

  // The shell's client area in screen coordinates.
  int FMainLeft = 0;
  int FMainHeight = 0;
  int FMainTop = 0;
  int FMainWidth = 0;

  bool FUseCheck = false;   // approval workflow and user rights in use
  bool FSaveCheck = false;  // with FUseCheck: a document is checked when it is saved

  HWND FMainFormHandle = NullHWND;

  bool FNoPriceChangeMark = false;
  bool FHideSalePriceHint = false;
  bool FNoNegativeStock = false;
  bool FAskNegativeStock = false;
  bool FPrintFooterMark = false;
  bool FPriceIncludeTax = false;
  double FTaxRate = 0.0;  // percent

  // Stock closing date, from the parameter FAccCloseDate; 1899-12-30 when none is set.
  QDateTime FCloseDate{QDate(1899, 12, 30), QTime(0, 0)};

private:
  std::unique_ptr<TqvConnection> m_connection;
  std::unique_ptr<TqvQuery> m_tool;
  std::unique_ptr<TqvQuery> m_tool2;
};

// The process's one shared data module; null until the shell (or a test) creates it.
extern TqvDMBase* qvDMBase;
