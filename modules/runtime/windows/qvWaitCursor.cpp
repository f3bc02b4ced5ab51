/*
 * Pushes and pops Qt's stack of override cursors, so guards nest.
 */
#include "windows/qvWaitCursor.h"

#include <QApplication>

TqvWaitCursor::TqvWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
TqvWaitCursor::~TqvWaitCursor() { QApplication::restoreOverrideCursor(); }
