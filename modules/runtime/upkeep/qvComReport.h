#pragma once
// Printing and previewing a list through its template: the list's own open query is the data,
// the template is the list type's (its bill-kind record), hidden columns of the list are
// hidden in the printout, and the product-name mark is always in the page footer.
#include "qvWindows.h"

#include <QString>
#include <QStringList>

class TqvQuery;

// Opens the print window modally: 1 prints at once (the window never shows), 2 previews. The
// query stays the caller's and stays open; hiddenFields may be null.
void ShowComReport(HWND MainHandle, int ListTypeID, int PrintOrPreview, const QString& Caption, TqvQuery* Query,
                   const QStringList* HiddenFields);
