#pragma once
// The editors of the windows' header panels. Each carries an integer Tag (bits: 0 required,
// 3 read-only, ...; what a bit means is the window's business) and announces when the focus
// enters and leaves it (Entered / Exited), so a window can note a value on entry and compare it
// on exit. Windows find editors by name ("edt_" + column) with findChild.
#include "qvDecimal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVector>

// Emits Entered()/Exited() of the kit editor that the focus moves into or out of.
void qvInstallEditorFocusTracker();

class TqvTextEdit : public QLineEdit {
  Q_OBJECT
  Q_PROPERTY(int Tag MEMBER Tag)
public:
  explicit TqvTextEdit(QWidget* parent = nullptr);
  int Tag = 0;
  QString Text() const { return text(); }
  void SetText(const QString& text) { setText(text); }
signals:
  void Entered();
  void Exited();
};

enum class TqvButtonKind { Down, Ellipsis, Glyph, Text };

struct TqvEditButton {
  TqvButtonKind Kind = TqvButtonKind::Ellipsis;
  QString Caption;
  bool Visible = true;
};

// A text editor with buttons that names a record: it keeps four values, its text (shown), its
// hint (the record's code), the caption of its first button (the record's display text) and the
// caption of its second button (the record's id, "0" for none). By default the first button is a
// visible drop-down button the user clicks to pick, the second an invisible ellipsis button.
class TqvButtonEdit : public QLineEdit {
  Q_OBJECT
  Q_PROPERTY(int Tag MEMBER Tag)
public:
  explicit TqvButtonEdit(QWidget* parent = nullptr);
  int Tag = 0;

  QString Text() const { return text(); }
  void SetText(const QString& text) { setText(text); }
  QString Hint() const { return m_hint; }
  void SetHint(const QString& hint) { m_hint = hint; }

  int ButtonCount() const { return int(m_buttons.size()); }
  const TqvEditButton& Button(int index) const { return m_buttons.at(index); }
  QString ButtonCaption(int index) const;
  void SetButtonCaption(int index, const QString& caption);
  void SetButtons(const QVector<TqvEditButton>& buttons);
  // The record's id from the second button's caption (0 when none).
  int RecordID() const;
  // Fills the four values for a record; Clear() empties them (id "0").
  void SetRecord(int id, const QString& code, const QString& name);
  void ClearRecord();

  // Presses a button as if clicked.
  void ClickButton(int index);

signals:
  void Entered();
  void Exited();
  void ButtonClick(int index);
  void DblClick();

protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
  void rebuildActions();
  QString m_hint;
  QVector<TqvEditButton> m_buttons;
  QList<QAction*> m_actions;
};

// A number box selects its whole value when it takes the focus, so that typing replaces it: at
// once from the keyboard or a window, on the release of the click that brought the focus (the
// press places the cursor), unless that click dragged a selection of its own. A context menu
// giving the focus back leaves the text as it is.
class TqvWholeValueSelection {
public:
  void FocusEntered(QLineEdit* line, Qt::FocusReason reason);
  void MouseReleased(QLineEdit* line);
  void Forget() { m_byClick = false; }

private:
  bool m_byClick = false;
};

// A number editor: shows the value in its display format, the plain number while it has the
// focus; the value is exact (TqvDecimal) and null while the editor is empty.
class TqvCurrencyEdit : public QLineEdit {
  Q_OBJECT
  Q_PROPERTY(int Tag MEMBER Tag)
public:
  explicit TqvCurrencyEdit(QWidget* parent = nullptr);
  int Tag = 0;

  void SetDisplayFormat(const QString& format);
  void SetDecimalPlaces(int decimals);

  bool IsNull() const { return m_null; }
  TqvDecimal Value() const { return m_value; }  // 0 while null
  void SetValue(const TqvDecimal& value);
  void SetNull();
  // The value as a variant: null, or its plain text ("12.5").
  QVariant EditValue() const;

signals:
  void Entered();
  void Exited();
  void ValueChanged();

protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  void takeTypedText();
  void showValue(bool editing);
  TqvWholeValueSelection m_selection;
  TqvDecimal m_value;
  bool m_null = true;
  QString m_format = QStringLiteral(",0.00;-,0.00");
  int m_decimals = 2;
};

// A date editor that may be blank (empty text).
class TqvDateEdit : public QDateEdit {
  Q_OBJECT
  Q_PROPERTY(int Tag MEMBER Tag)
public:
  explicit TqvDateEdit(QWidget* parent = nullptr);
  int Tag = 0;
  QDate Date() const;  // invalid while blank
  void SetDate(const QDate& date);
  void Clear() { SetDate(QDate()); }
  bool IsBlank() const { return !Date().isValid(); }
  QString Text() const;
signals:
  void Entered();
  void Exited();
};

// A date picker that always holds a date.
class TqvDateTimePicker : public QDateEdit {
  Q_OBJECT
  Q_PROPERTY(int Tag MEMBER Tag)
public:
  explicit TqvDateTimePicker(QWidget* parent = nullptr);
  int Tag = 0;
  QDate Date() const { return date(); }
  void SetDate(const QDate& d) { setDate(d); }
signals:
  void Entered();
  void Exited();
};

class TqvComboBox : public QComboBox {
  Q_OBJECT
  Q_PROPERTY(int Tag MEMBER Tag)
public:
  explicit TqvComboBox(QWidget* parent = nullptr);
  int Tag = 0;
  QString Text() const { return currentText(); }
  void SetText(const QString& text);
  QStringList Items() const;
  // Replaces the item list whole; the typed text stays.
  void SetItems(const QStringList& items);
  int ItemIndex() const { return currentIndex(); }
  void SetItemIndex(int index) { setCurrentIndex(index); }
  void showPopup() override;
  void hidePopup() override;
signals:
  void Entered();
  void Exited();
  // The drop-down list is about to open: whoever fills the items may read them afresh (a record
  // another window added meanwhile).
  void DropDown();
  // The drop-down list closed. Emitted before a clicked item becomes the current one: whoever
  // changes the items in answer connects queued.
  void CloseUp();
};

class TqvSpinEdit : public QDoubleSpinBox {
  Q_OBJECT
  Q_PROPERTY(int Tag MEMBER Tag)
public:
  explicit TqvSpinEdit(QWidget* parent = nullptr);
  int Tag = 0;
  double Value() const { return value(); }
  void SetValue(double v) { setValue(v); }
signals:
  void Entered();
  void Exited();

protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  // Sees the clicks on the text, which go to the line editor inside.
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  TqvWholeValueSelection m_selection;
};

class TqvMemo : public QPlainTextEdit {
  Q_OBJECT
  Q_PROPERTY(int Tag MEMBER Tag)
public:
  explicit TqvMemo(QWidget* parent = nullptr);
  int Tag = 0;
  QString LinesText() const { return toPlainText(); }
  void SetLinesText(const QString& text) { setPlainText(text); }
signals:
  void Entered();
  void Exited();
};

class TqvCheckBox : public QCheckBox {
  Q_OBJECT
  Q_PROPERTY(int Tag MEMBER Tag)
public:
  explicit TqvCheckBox(QWidget* parent = nullptr);
  explicit TqvCheckBox(const QString& caption, QWidget* parent = nullptr);
  int Tag = 0;
  void SetChecked(bool on) { setChecked(on); }
signals:
  void Entered();
  void Exited();
};

// The Tag of any kit editor (0 for other widgets).
int ControlTag(const QObject* control);
// Whether the widget is one of the kit's editors.
bool IsKitEditor(const QObject* control);
