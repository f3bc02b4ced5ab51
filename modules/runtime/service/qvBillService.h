#pragma once
// The one service of every document, voucher and statement module. A module describes the
// window kinds it holds in a static table (the role, the bill types each serves, the factory)
// with its deviation policy, keeps one TqvBillModule for it, and exports a service class bound to
// that module:
//
//   TqvBillModule& FooModule() {
//     static TqvBillModule module({qvReferencePolicy, {
//         {TqvWindowRole::Document, {3049}, qvMakeFormWindow<TFooBill>},
//         {TqvWindowRole::List, {}, qvMakeFormWindow<TFooList>}}});
//     return module;
//   }
//   class TFooService : public TqvBillService { public: TFooService() : TqvBillService(FooModule()) {} };
//   QV_MODULE_EXPORT void GetBillInts(IBillInterface** intf) { qvExportService<TFooService>(intf); }
//
// The service objects hold no state: the open windows (at most one per kind) live in the module
// and are shared by every object the export hands out. Every operation runs under qvGuardCall, so
// an exception is shown and never reaches the shell.
#include "qvBillInterfact.h"
#include "qvInterfacedObject.h"
#include "service/qvServiceWindow.h"

#include <memory>
#include <vector>

enum class TqvWindowRole {
  Document,   // BillEdit, BillDisplay, "BillEdit" focus
  List,       // BillList, "BillList" focus
  Statement,  // BillEdit only (nothing to display), "BillEdit" focus
  Dialog,     // BillEdit only: a window of its own type, neither displayed nor focused
};

using TqvWindowFactory = std::unique_ptr<TqvServiceWindow> (*)(HWND sheelHandle, qint32 billTypeID);

struct TqvWindowKind {
  TqvWindowRole role;
  // The bill types the kind serves; empty: any type (a reference module's list).
  std::vector<qint32> billTypes;
  TqvWindowFactory create;

  bool Serves(qint32 billTypeID) const;
};

// How BillDisplay chooses the window's state.
enum class TqvDisplayStatus {
  NewOrEdit,       // 1 for BillID 0, else 2
  NewOrOperation,  // 1 for BillID 0, else the given OperationTypeID
};

struct TqvServicePolicy {
  bool displays;           // BillDisplay acts at all
  bool displayChecksType;  // BillDisplay only for a type of a document kind
  TqvDisplayStatus displayStatus;
  bool focuses;            // BillCursorFocus acts at all
  bool focusChecksType;    // "BillEdit" focus only for a type of a document kind
};

// The reference modules (production task, finished-goods receipt, material picking).
inline constexpr TqvServicePolicy qvReferencePolicy{true, true, TqvDisplayStatus::NewOrEdit, true, true};
// The modules that serve only their own types (cost adjustment, voucher templates, vouchers);
// their list kinds name those types, and BillDisplay and the "BillEdit" focus reach their
// document window whatever the type.
inline constexpr TqvServicePolicy qvOwnTypesPolicy{true, false, TqvDisplayStatus::NewOrOperation, true, false};
// The statements: nothing to display; "BillEdit" focuses the statement of the given type.
inline constexpr TqvServicePolicy qvStatementPolicy{false, true, TqvDisplayStatus::NewOrEdit, true, true};

struct TqvBillServiceTable {
  TqvServicePolicy policy;
  std::vector<TqvWindowKind> kinds;
};

// The module-level state: the table, the open window of every kind, the live service objects.
class TqvBillModule {
public:
  explicit TqvBillModule(TqvBillServiceTable table);
  TqvBillModule(const TqvBillModule&) = delete;
  TqvBillModule& operator=(const TqvBillModule&) = delete;

  const TqvBillServiceTable& Table() const { return m_table; }
  // The open window of the kind; nullptr when none (a form freed elsewhere counts as none).
  TqvServiceWindow* Window(size_t kind);
  // The form of the open window of the kind that serves the type in that role, nullptr when none.
  TFBaseForm* FormFor(TqvWindowRole role, qint32 billTypeID);
  int LiveServices() const { return m_liveServices; }

private:
  friend class TqvBillService;
  // The kind of that role serving the type; -1 when none.
  int KindFor(TqvWindowRole role, qint32 billTypeID) const;
  int FirstKindOf(TqvWindowRole role) const;

  TqvBillServiceTable m_table;
  std::vector<std::unique_ptr<TqvServiceWindow>> m_windows;
  int m_liveServices = 0;
};

class TqvBillService : public TqvServiceObject<IBillInterface> {
public:
  explicit TqvBillService(TqvBillModule& module);
  ~TqvBillService() override;

  qint32 BillEdit(qint32 CmdIndex, HWND MainHandle, HWND SheelHandle, qint32 BillTypeID, qint32 OperationTypeID,
                  qint32 BillID, qint32 ParamTypeID, const QString& ParamValue, qint32 ListID) override;
  qint32 BillDisplay(qint32 BillID, qint32 BillTypeID, qint32 OperationTypeID, const QString& InFilter,
                     qint32 ParamTypeID, const QString& ParamValue) override;
  qint32 BillList(qint32 FormType, HWND MainHandle, HWND SheelHandle, qint32 BillTypeID) override;
  qint32 BillDetailList(qint32 FormType, HWND MainHandle, HWND SheelHandle, qint32 BillTypeID,
                        const QString& InFilter) override;
  qint32 BillCursorFocus(HWND MainHandle, HWND SheelHandle, qint32 BillTypeID,
                         const QString& BillGridTypeID) override;

private:
  // The window commands shared by BillEdit and BillList on one kind.
  qint32 Command(int kind, qint32 cmd, const TqvWindowOpening& opening, HWND sheelHandle, bool askWhenUnsaved);

  TqvBillModule& m_module;
};
