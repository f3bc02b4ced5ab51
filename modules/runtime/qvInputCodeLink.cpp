/*
 * Keeps the installed rule in one pointer that is never null, since a null argument puts GetIMCode
 * back.
 */
#include "qvInputCodeLink.h"

#include "inputcode/IMCode.h"

namespace {
const TqvInputCodeRule kDefaultRule = &GetIMCode;
TqvInputCodeRule g_rule = kDefaultRule;
}  // namespace

void SetInputCodeRule(TqvInputCodeRule rule) { g_rule = rule ? rule : kDefaultRule; }
TqvInputCodeRule InputCodeRule() { return g_rule; }
QString InputCodeOf(const QString& name) { return g_rule ? g_rule(name) : QString(); }
