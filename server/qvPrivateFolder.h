#pragma once
// Folders the server makes for what it writes (its log, backups) are readable by its own account
// only: a backup holds all of a set's data.
#include <QString>

// Makes `path` and every missing folder above it with mode 0700; folders that already exist keep
// their mode. True when `path` is a folder afterwards.
bool qvMakePrivateFolder(const QString& path);
