#pragma once
// Named user rights. A right key comes from the list or bill type ("Bill.Protask"), optionally
// followed by an operation suffix (".Check"). Checks pass for everyone while the approval
// workflow (FUseCheck) is off or FCheckUserRight is 0, and for types without a key.
#include <QString>

// The right key of the type's bill-kind record; empty for a type without one (vouchers 3027, templates 3047, the
// accounting lists 2030 to 2037, the ledgers 4035 to 4044, ...).
QString GetRightName(int type);
// The same through an out value; answers the key too.
QString GetRightName(int type, QString& key);
// The suffix of an operation: 1 ".Add", 3 ".Check", 4 ".UnCheck", 5 ".Edit", 6 ".Display",
// 7 ".Del", 8 ".Print", 10 ".ExportOut", 11 ".ExportIn"; empty for any other code (the bare key,
// the right to the list itself).
QString GetRightSuffix(int operation);
// The same through an out value, left unchanged for a code without a suffix.
void GetRightSuffix(int operation, QString& suffix);

// The signed-in user's FRightType; -1 when the user row is missing or cannot be read.
int GetUserRightType();
// Whether the signed-in user has been granted the (trimmed) key; false for a blank key or when
// the query fails.
bool HasRightValue(const QString& key);

// Whether the user may use the list of a type; shows "您未被授权" when not. Users of right type 0
// pass; users of right type 1 need the grant of the bare key; a user of any other right type, or
// whose row is missing or unreadable, is refused.
bool HasListRight(int type);
// Whether the user may perform the operation on the type: the grant of key + suffix; silent. The
// user's right type is not consulted.
bool HasRight(int type, int operation);

// The message a missing list right shows.
QString NotAuthorisedMessage();
