#pragma once
// The lists the common module serves: list type -> table, the condition that selects the list's
// rows in it, and the caption. Table names and conditions are the program's own.
#include <QString>

struct TSorvantaList {
  int listType = 0;
  QString table;
  QString condition;  // "" or "FType = 1"
  QString caption;
};

// The list of a type; nullptr for a type the module does not serve.
const TSorvantaList* SorvantaList(int listType);
