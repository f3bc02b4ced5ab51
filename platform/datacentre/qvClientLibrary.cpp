/*
 * Compares the running client library's two version numbers with the headers compiled in; a failed
 * version query counts as no match, and the first answer is kept.
 */
#include "qvClientLibrary.h"

#include <mysql.h>

bool qvClientLibraryMatches(unsigned long clientVersion, std::size_t clientVersionId) {
  return clientVersion == MARIADB_PACKAGE_VERSION_ID && clientVersionId == MARIADB_VERSION_ID;
}

bool qvRunningBuiltClientLibrary() {
  static const bool same = [] {
    std::size_t id = 0;
    return mariadb_get_infov(nullptr, MARIADB_CLIENT_VERSION_ID, &id) == 0 && qvClientLibraryMatches(mysql_get_client_version(), id);
  }();
  return same;
}
