// Writes the default templates of every printed document and list and of the common module's
// lists (and their system-default copies) into the Reports folder given as the argument,
// replacing earlier defaults.
#include "printing/qvDefaultBillTemplates.h"
#include "printing/qvCommListTemplates.h"

#include <QTextStream>

int main(int argc, char** argv) {
  if (argc != 2) {
    QTextStream(stderr) << "usage: qvMakeReports <Reports folder>\n";
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  const int bills = qvWriteDefaultBillTemplates(folder, true);
  const int lists = bills < 0 ? -1 : qvWriteCommListTemplates(folder, true);
  const int written = lists < 0 ? -1 : bills + lists;
  if (written < 0) {
    QTextStream(stderr) << "qvMakeReports: cannot write into " << argv[1] << "\n";
    return 1;
  }
  QTextStream(stdout) << "qvMakeReports: " << written << " templates\n";
  return 0;
}
