#pragma once
// The print templates of the lists that print through the list print window (the base-data
// lists and the common module's), by list type: the folder under the reports folder and the file.
#include <QString>

struct TqvComListTemplate {
  int ListType = 0;
  QString Folder;  // "Com/" or "commVoucher/"
  QString File;
};

// The template of a list type; nullptr for a list that does not print.
const TqvComListTemplate* FindComListTemplate(int listType);
