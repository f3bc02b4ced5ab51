/*
 * Holds the button settings and follow-up steps of each tool state in one constant table, searched
 * by state number; the caller gets a pointer into that table, so it must not delete the row, and
 * has to test for null.
 */
#include "qvBillToolStates.h"

namespace {
using B = TqvButtonSetting;
using S = TqvToolStep;
constexpr B E = B::Enable;
constexpr B D = B::Disable;
constexpr B M = B::MirrorSave;

// The eight settings are matched by position to the members of TqvToolStateRow, so reordering
// those members would shift them without any error.
const TqvToolStateRow kRows[] = {
    // state, save, save+new, check, uncheck, print/preview, insert, delete, clear, then
    {qvToolState::New, D, M, D, D, D, E, E, E, {S::ReadOnly0, S::Editable, S::SaveOff}},
    {qvToolState::Saved, D, M, E, D, E, E, E, E, {S::ReadOnly0, S::Editable, S::SaveOff}},
    {qvToolState::Checked, D, M, D, E, E, D, D, D, {S::StatusView, S::ReadOnly0, S::SaveOff}},
    {qvToolState::UnChecked, D, D, E, D, E, E, E, E, {S::StatusEdit, S::Editable, S::ReadOnly0, S::SaveOff}},
    {qvToolState::Modified, E, M, D, D, D, E, E, E, {S::ReadOnly0, S::Editable}},
    {qvToolState::PeriodClosed, D, D, D, D, E, E, D, D, {S::StatusView, S::Editable, S::ReadOnly12, S::SaveOff}},
    {qvToolState::VoucherMade, D, D, D, D, E, E, D, D, {S::StatusView, S::Editable, S::ReadOnly13, S::SaveOff}},
};
}  // namespace

const TqvToolStateRow* ToolStateRow(int state) {
  for (const TqvToolStateRow& row : kRows)
    if (row.state == state) return &row;
  return nullptr;
}
