#pragma once
// The stored voucher templates apart from their windows: the default of a bill type, deleting a
// template, the amount sources a bill type offers. Each write is one transaction guard on the
// shared connection; a failure leaves the stored rows as they were.
#include <QString>
#include <QStringList>

// Makes the template the one default of the bill type in one statement. False (nothing changed)
// when the statement failed.
bool SetDefaultVoucherModel(int billTypeID, int modelID);
// Deletes the template's lines, then its header. False (both kept) when either failed.
bool DeleteVoucherModel(int modelID);
// The display names of the bill type's active amount sources, in table order.
QStringList VoucherModelSources(int billTypeID);
// The field name of the bill type's active amount source of that display name; empty when none.
QString VoucherModelSourceField(int billTypeID, const QString& displayName);
