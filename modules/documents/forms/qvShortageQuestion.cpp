/*
 * Turns a found shortage into a go-ahead or a stop, with refusal taking precedence over asking.
 */
#include "qvShortageQuestion.h"

#include "qvMessageDlg.h"

bool ShortageLetPass(const QString& refusal, const QString& question, bool refuses, bool asks) {
  if (refuses) {
    MessageDlg(refusal, mtWarning, mbOK);
    return false;
  }
  if (asks) return MessageDlg(question, mtWarning, mbYesNo, mbNo) == mrYes;
  return true;
}
