#pragma once
// The chains in a written notation, one line per bill type and direction, for review against the
// documented tables: "3002 check: UpdateClientPayAmount(t_PurForm.FPayAmount by FClientID, +1) 1; ..."
// with "-" for a step without an error code and only the steps that bill type runs.
#include "catalogue/qvEffectSteps.h"

#include <QString>

QString EffectStepText(const TqvEffectStep& step);
QString EffectChainsText();
