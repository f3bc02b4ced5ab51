#pragma once
// The print templates of the lists that print through the list print window (the base-data
// lists and the common module's), by list type: the folder under the reports folder and the file.
#include "qvReportTemplate.h"

#include <QString>

struct TqvComListTemplate {
  int ListType = 0;
  QString Folder;  // "Com/" or "commVoucher/"
  QString File;
};

// The template of a list type; nullptr for a list that does not print.
const TqvComListTemplate* FindComListTemplate(int listType);

// The default template of a list of the common module (folder "Com/"): the columns its window
// shows (the list preset's shown columns, with their captions, in their order and relative widths)
// on a page that fits them, numbers and dates in the list's formats by the field's kind.
TqvReportTemplate qvDefaultComListTemplate(int listType);
// Writes the default templates of the "Com/" lists into <reports>/Com/ with their backups in
// <reports>/ComBak/, by the rule of qvWriteDefaultTemplate; the files written, -1 on failure.
int qvWriteComListTemplates(const QString& reportsFolder, bool refresh);
