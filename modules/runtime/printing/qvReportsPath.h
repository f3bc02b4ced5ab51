#pragma once
#include <QString>

// The folder of the report templates: the program folder followed by "Reports/".
QString GetReportsPath();
