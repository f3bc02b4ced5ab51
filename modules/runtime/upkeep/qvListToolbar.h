#pragma once
// The toolbar of the list windows: select, new, edit, delete, print, preview, import,
// export, refresh, help and close, with the separators between their groups. Which buttons show
// follows the window's mode and the user's rights on the list type.
#include <QString>

class QAction;
class QFrame;
class QToolButton;
class QWidget;

// The actions of a list window, which its toolbar buttons carry (TqvCommListForm holds them).
struct TqvListActions {
  QAction* actSelected;
  QAction* actInsert;
  QAction* actEdit;
  QAction* actDelete;
  QAction* actPrint;
  QAction* actPerview;
  QAction* actExportIn;
  QAction* actExportOut;
  QAction* actRefresh;
  QAction* actHelp;
  QAction* actclose;
};

class TqvListToolbar {
public:
  // Builds the bar on the parent from the form's actions; the buttons carry the platform names.
  TqvListToolbar(QWidget* parent, const TqvListActions& actions);

  QWidget* Bar;
  QToolButton* avdbtn_select;
  QFrame* sep_select;
  QToolButton* advBtn_Add;
  QToolButton* advBtn_Save;
  QToolButton* advBtn_Del;
  QFrame* AdvToolBarSeparator2;
  QToolButton* advBtn_Print;
  QToolButton* advBtn_Preview;
  QToolButton* advbtn_import;
  QToolButton* advBtn_BillList;
  QFrame* AdvToolBarSeparator3;
  QFrame* sep_rights;
  QToolButton* advbtn_Help;

  // Mode 21 shows delete and hides select; 22 and 23 the reverse. Import and the separator
  // before the rights button are always hidden, the print group too with hidePrintGroup. Each
  // button left is kept only when HasRight(type, its operation) allows it; a separator goes when
  // its whole group went.
  void Apply(int mode, int listType, bool hidePrintGroup);

  // The operation a button's right is checked with (0 for buttons without one).
  static int RightOperation(const QToolButton* button);
};
