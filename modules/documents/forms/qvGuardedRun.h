#pragma once
// One guarded write of a document window: `body` answers the failure's message, empty when every
// step passed. The transaction guard commits only then; otherwise (also on an exception or a
// failed statement) it rolls back and the message is shown once. True when committed.
#include <QString>

#include <functional>

bool RunGuarded(const std::function<QString()>& body, const QString& exceptionMessage);

// What a body answers to roll back without a message: the caller asks the user itself afterwards.
QString RolledBackQuietly();
