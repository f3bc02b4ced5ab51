#pragma once
// The input code (FCode) that a new code-table record gets from its name. The find-or-add
// routines ask here. The rule is the input-code unit's GetIMCode; SetInputCodeRule replaces it
// (tests, or a module with a rule of its own).
#include <QString>

using TqvInputCodeRule = QString (*)(const QString& name);

// Installs the rule; nullptr restores the default.
void SetInputCodeRule(TqvInputCodeRule rule);
TqvInputCodeRule InputCodeRule();
// The input code of a name by the installed rule; empty without one.
QString InputCodeOf(const QString& name);
