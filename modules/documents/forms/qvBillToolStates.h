#pragma once
// The tool states of a document window as data: which toolbar buttons and row actions each state
// enables, and the steps that follow (read-only modes, editability, the operation, FSave).
#include <QVector>

namespace qvToolState {
constexpr int New = 1;
constexpr int Saved = 2;
constexpr int Checked = 3;
constexpr int UnChecked = 4;
constexpr int Modified = 5;
constexpr int PeriodClosed = 12;
constexpr int VoucherMade = 13;
}  // namespace qvToolState

enum class TqvButtonSetting { Enable, Disable, MirrorSave };

// What follows the button changes, in the order listed.
enum class TqvToolStep { ReadOnly0, ReadOnly12, ReadOnly13, Editable, StatusView, StatusEdit, SaveOff };

struct TqvToolStateRow {
  int state;
  TqvButtonSetting save, saveAndInsert, check, unCheck, print;  // print also drives preview
  TqvButtonSetting addRecord, deleteRecord, clearRecord;
  QVector<TqvToolStep> steps;
};

// The row of a state; nullptr for a number that is not a tool state.
const TqvToolStateRow* ToolStateRow(int state);
