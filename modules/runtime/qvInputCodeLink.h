#pragma once
// The input code (FCode) that a new code-table record gets from its name. The find-or-add
// routines ask here; the input-code unit supplies the rule through SetInputCodeRule, so these
// routines do not depend on how the codes are built.
#include <QString>

using TqvInputCodeRule = QString (*)(const QString& name);

// Installs the rule (nullptr: none). Without a rule the input code is empty.
void SetInputCodeRule(TqvInputCodeRule rule);
TqvInputCodeRule InputCodeRule();
// The input code of a name by the installed rule.
QString InputCodeOf(const QString& name);
