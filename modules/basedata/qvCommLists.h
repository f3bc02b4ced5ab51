#pragma once
// What the module knows per base-data list type, as data: the window that maintains and picks
// it, the picker slot it shares with other types (one pick of a slot at a time) and the filters a
// caller may hand its picker (the print templates are on the types' bill-kind records).
#include <QString>
#include <QStringList>

#include "upkeep/qvCommListQuery.h"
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

struct TqvCommListKind {
  int ListType = 0;
  TqvCommFormMaker MakeForm = nullptr;  // nullptr: the module opens no window for the type
  int PickerSlot = -1;                  // -1: no picker
  TqvPickFilterRule FilterRule = TqvPickFilterRule::EmptyOnly;
  QStringList Fragments;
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
