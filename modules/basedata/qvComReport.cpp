/*
 * Gives ShowComReport an empty body, so a call returns without any effect.
 */
#include "qvComReport.h"

void ShowComReport(HWND, int, int, const QString&, TqvQuery*, const QStringList*) {}
