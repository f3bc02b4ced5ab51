#pragma once
// The captions the catalogue gives the fields a type prints, so that a template's columns and the
// template designer name them as the windows do ("摘要", not "FNoteName").
#include "qvReportTemplate.h"

#include <QHash>
#include <QString>

// By field name. A list takes its list preset's captions first, a document its print layout's
// (columns, and header and footer fields that show one field) and its line columns' first; the
// other source fills the gaps. A caption that is only its field's name ("FID") is none.
QHash<QString, QString> qvFieldCaptions(int billType, bool list);

// The template's automatic columns take these captions where it names none of its own, and a
// column whose caption is its field's internal name takes the field's caption.
void qvApplyFieldCaptions(TqvReportTemplate& t, const QHash<QString, QString>& captions);
