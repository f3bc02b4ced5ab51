#pragma once
// How a window meets a shortage its quick test found, by the negative-stock options: refused with
// its text (OK), asked about with the question (Yes/No, No by default), or let pass when neither
// option holds. True when the step may go on. Asked through MessageDlg, which tests answer.
#include <QString>

bool ShortageLetPass(const QString& refusal, const QString& question, bool refuses, bool asks);
