// Writes the ledgers' report templates into the folder given as the argument
// (<program folder>/Reports/ReportVocher), replacing earlier ones.
#include "qvLedgerTemplates.h"

#include <QTextStream>

int main(int argc, char** argv) {
  if (argc != 2) {
    QTextStream(stderr) << "usage: qvMakeLedgerReports <folder>\n";
    return 2;
  }
  const int written = qvWriteLedgerTemplates(QString::fromLocal8Bit(argv[1]));
  if (written < 0) {
    QTextStream(stderr) << "qvMakeLedgerReports: cannot write into " << argv[1] << "\n";
    return 1;
  }
  QTextStream(stdout) << "qvMakeLedgerReports: " << written << " templates\n";
  return 0;
}
