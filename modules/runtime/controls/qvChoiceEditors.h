#pragma once
// Three more editors of the kit for the base-data dialogs: a radio button and a check box of a
// check group (both keep their state when a dialog empties its editors for the next record),
// and a lookup editor that shows one node of a tree of choices by its text.
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

class QStandardItemModel;
class QTreeView;

class TqvRadioButton : public QRadioButton {
  Q_OBJECT
  Q_PROPERTY(int Tag MEMBER Tag)
public:
  explicit TqvRadioButton(const QString& caption = QString(), QWidget* parent = nullptr);
  int Tag = 0;
  void SetChecked(bool on) { setChecked(on); }
};

class TqvGroupCheckBox : public QCheckBox {
  Q_OBJECT
  Q_PROPERTY(int Tag MEMBER Tag)
public:
  explicit TqvGroupCheckBox(const QString& caption = QString(), QWidget* parent = nullptr);
  int Tag = 0;
  void SetChecked(bool on) { setChecked(on); }
};

// The text shown is the chosen node's text; choosing happens in a drop-down tree of the model's
// nodes (the button at the right).
class TqvLookupTreeView : public QLineEdit {
  Q_OBJECT
  Q_PROPERTY(int Tag MEMBER Tag)
public:
  explicit TqvLookupTreeView(QWidget* parent = nullptr);
  int Tag = 0;
  QString Text() const { return text(); }
  void SetText(const QString& value) { setText(value); }
  QStandardItemModel* Choices() const { return m_choices; }
  // Opens the tree; a double click on a node takes its text.
  void DropDown();

private:
  QStandardItemModel* m_choices;
  QTreeView* m_popup = nullptr;
};
