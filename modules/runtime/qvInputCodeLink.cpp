#include "qvInputCodeLink.h"

#if __has_include("inputcode/IMCode.h")
#include "inputcode/IMCode.h"
#define QV_INPUT_CODE_DEFAULT (&GetIMCode)
#else
#define QV_INPUT_CODE_DEFAULT nullptr
#endif

namespace {
const TqvInputCodeRule kDefaultRule = QV_INPUT_CODE_DEFAULT;
TqvInputCodeRule g_rule = kDefaultRule;
}  // namespace

void SetInputCodeRule(TqvInputCodeRule rule) { g_rule = rule ? rule : kDefaultRule; }
TqvInputCodeRule InputCodeRule() { return g_rule; }
QString InputCodeOf(const QString& name) { return g_rule ? g_rule(name) : QString(); }
