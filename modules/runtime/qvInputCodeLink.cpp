#include "qvInputCodeLink.h"

namespace {
TqvInputCodeRule g_rule = nullptr;
}

void SetInputCodeRule(TqvInputCodeRule rule) { g_rule = rule; }
TqvInputCodeRule InputCodeRule() { return g_rule; }
QString InputCodeOf(const QString& name) { return g_rule ? g_rule(name) : QString(); }
