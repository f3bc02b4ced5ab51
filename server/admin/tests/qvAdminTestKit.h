#pragma once
// Shared pieces of the administration tests: the context against the test MariaDB, the small
// templates, unique account-set names, and an administrator connection for looking around.
#include "qvAccountSetAdmin.h"
#include "qvMySqlAdmin.h"

#include <QString>
#include <QTemporaryDir>

QString qvAdminTestData(const QString& file);
// The context of the tests: the test MariaDB's settings and host, the small template,
// backups under `backupRoot`.
TqvAdminContext qvAdminTestContext(const QString& backupRoot);
// A generated-looking database name no other test uses ("qv_" and twelve digits).
QString qvUniqueDataName();
// Drops a database and its account when a test leaves them behind.
void qvDropTestSet(const QString& dataName);
// Rows of every table of a database, as text, table by table (for comparing two sets).
QString qvDatabaseContent(const QString& dataName);
