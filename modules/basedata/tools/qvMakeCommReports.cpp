// Writes the default templates of the base-data lists into the Reports folder given as the
// argument (commVoucher/ with their backups in ComBak/).
#include "qvCommTemplates.h"

#include <QTextStream>

int main(int argc, char** argv) {
  if (argc != 2) {
    QTextStream(stderr) << "usage: qvMakeCommReports <Reports folder>\n";
    return 2;
  }
  const int written = qvWriteCommTemplates(QString::fromLocal8Bit(argv[1]), true);
  if (written < 0) {
    QTextStream(stderr) << "qvMakeCommReports: cannot write into " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
