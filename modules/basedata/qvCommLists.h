#pragma once
// What the module knows per base-data list type, as data: the window that maintains and picks
// it, the picker slot it shares with other types (one pick of a slot at a time), the filters a
// caller may hand its picker, and the print template of the list.
#include <QString>
#include <QStringList>

#include "qvRecordDelete.h"
#include "qvWindows.h"

class QWidget;
class TqvCommListForm;

// Makes the list's window: embedded in the shell's area (parent set) or top-level (picker).
using TqvCommFormMaker = TqvCommListForm* (*)(QWidget* owner, HWND parent);

enum class TqvPickFilterRule {
  EmptyOnly,  // the picker takes no filter
  Para,       // empty or holding "PARA"; only that test reads it, nothing reaches a statement
  Fragments,  // empty or one of the listed condition fragments, appended to the list query
};

// The list of a type in the base-data list window: the statement is Select, then " where "
// Condition, the caller's fragment and Order (the fragment begins with " and ").
struct TqvCommListQuery {
  QString Title;      // window title and print caption
  QString FindLabel;  // label of the search box
  QString Table;      // the table delete works on
  QString Select;
  QString Condition;
  QString Order;
  QString DependentTable;  // rows deleted with a record (its columns), by DependentKey = FID
  QString DependentKey;
  QList<TqvReference> References;  // rows elsewhere that keep a record from being deleted
};

struct TqvCommListKind {
  int ListType = 0;
  TqvCommFormMaker MakeForm = nullptr;  // nullptr: the module opens no window for the type
  int PickerSlot = -1;                  // -1: no picker
  TqvPickFilterRule FilterRule = TqvPickFilterRule::EmptyOnly;
  QStringList Fragments;
  QString TemplateFolder;  // "Com/" or "commVoucher/"; empty: the list does not print
  QString TemplateFile;
  TqvCommListQuery List;   // for the types the base-data list window shows
  bool ShowsPrintTools = true;
};

// Number of picker slots the kinds use.
constexpr int kCommPickerSlots = 3;

// The kind of a list type, nullptr for a type the module does not know.
const TqvCommListKind* FindCommListKind(int listType);
// Whether the kind's picker may take the filter.
bool CommFilterAccepted(const TqvCommListKind& kind, const QString& filter);

// The condition fragments the account dialog hands the cash-flow item picker.
extern const QString kMainCashItemFilter;
extern const QString kSubCashItemFilter;
