#pragma once
// The MariaDB client library this was built against. The dataset reads a result's rows straight
// from that library's structures (qvResultRows.h), laid out as its headers say: only while the
// library running is that one.
#include <cstddef>

// Whether a client library of these versions (mysql_get_client_version, and mariadb_get_infov's
// MARIADB_CLIENT_VERSION_ID) is the one this was built against.
bool qvClientLibraryMatches(unsigned long clientVersion, std::size_t clientVersionId);

// Whether the client library running now is that one (asked once).
bool qvRunningBuiltClientLibrary();
