#pragma once
// A column of a grid view. Its objectName is its name ("R_" + line column for document lines, the
// field name for lists), by which windows and helpers find it. Caption, width, position and
// visibility show in the header; the editor kind, value type and format decide how cells show and
// are edited; Tag carries the window's bits (0 required, 2 no duplicates, 4 read-only, 5 zero
// allowed).
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <functional>

class TqvGridView;

enum class TqvValueType { String, Integer, Float, Currency, Boolean, DateTime };
enum class TqvEditorKind { Text, Button, Currency, CheckBox, Date, Combo, Spin };

class TqvGridColumn : public QObject {
  Q_OBJECT
  Q_PROPERTY(int Tag MEMBER Tag)
public:
  TqvGridColumn(TqvGridView* view, const QString& name);

  int Tag = 0;

  QString Name() const { return objectName(); }
  // Position in the view's column list (the data controller's item index); stable when the user
  // drags the column elsewhere.
  int Index() const;
  // Position among all columns as shown, and among the visible ones (-1 when hidden).
  int Position() const;
  void SetPosition(int position);

  QString Caption() const { return m_caption; }
  void SetCaption(const QString& caption);
  int Width() const { return m_width; }
  void SetWidth(int width);
  bool Visible() const { return m_visible; }
  void SetVisible(bool visible);
  Qt::Alignment HeaderAlignment() const { return m_headerAlignment; }
  void SetHeaderAlignment(Qt::Alignment a);

  // The dataset field a data-bound view shows in this column.
  QString FieldName() const { return m_fieldName; }
  void SetFieldName(const QString& field) { m_fieldName = field; }

  // Editable: the user may change cells; Focusable: the cell cursor stops here.
  bool Editable() const { return m_editable; }
  void SetEditable(bool on);
  bool Focusable() const { return m_focusable; }
  void SetFocusable(bool on);

  TqvValueType ValueType() const { return m_valueType; }
  void SetValueType(TqvValueType t);
  bool IsNumeric() const;
  // A text whose values only look like numbers ("2026.10", a year and its tenth period): loading
  // rows leaves it text instead of taking it for a number column (which would show "2026.1").
  bool KeepsText() const { return m_keepsText; }
  void SetKeepsText(bool on) { m_keepsText = on; }

  TqvEditorKind EditorKind() const { return m_editorKind; }
  void SetEditorKind(TqvEditorKind kind);
  // Numbers: display format (",0.00;-,0.00") and decimals the editor accepts.
  QString DisplayFormat() const { return m_displayFormat; }
  void SetDisplayFormat(const QString& format);
  int DecimalPlaces() const { return m_decimals; }
  void SetDecimalPlaces(int decimals) { m_decimals = decimals; }
  // Check boxes: the values written for checked and unchecked.
  QVariant ValueChecked() const { return m_checked; }
  QVariant ValueUnchecked() const { return m_unchecked; }
  void SetCheckValues(const QVariant& checked, const QVariant& unchecked);
  // Combo boxes: the item list, replaced whole; whether text outside the list may be typed.
  QStringList ComboItems() const { return m_comboItems; }
  void SetComboItems(const QStringList& items) { m_comboItems = items; }
  bool ComboEditable() const { return m_comboEditable; }
  void SetComboEditable(bool on) { m_comboEditable = on; }

  // The band (grouped header) the column sits under, -1 for none.
  int BandIndex() const { return m_band; }
  void SetBandIndex(int band);

  // Runs before an edited value is stored: may change the value, or set error (and an error text
  // that is then shown) to refuse it.
  std::function<void(int row, QVariant& value, QString& errorText, bool& error)> OnValidate;

signals:
  // A button of the cell's button editor was pressed (row, button index).
  void ButtonClick(int row, int buttonIndex);

private:
  friend class TqvGridView;
  void changed();
  QPointer<TqvGridView> m_view;
  mutable int m_index = -1;  // where Index found the column last, checked before it is trusted
  QString m_caption;
  int m_width = 80;
  bool m_visible = true;
  Qt::Alignment m_headerAlignment = Qt::AlignCenter;
  QString m_fieldName;
  bool m_editable = true;
  bool m_focusable = true;
  TqvValueType m_valueType = TqvValueType::String;
  bool m_keepsText = false;
  TqvEditorKind m_editorKind = TqvEditorKind::Text;
  QString m_displayFormat;
  int m_decimals = 2;
  QVariant m_checked = true;
  QVariant m_unchecked = false;
  QStringList m_comboItems;
  bool m_comboEditable = true;
  int m_band = -1;
};
