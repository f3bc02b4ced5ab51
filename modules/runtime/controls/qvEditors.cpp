/*
 * Implements the header panel editors on top of Qt's widgets. Each constructor passes through
 * markKitEditor, which sets the property that identifies an editor, starts the one focus tracker
 * and installs the shared read-only look. The number boxes also hand their focus and mouse events
 * to a TqvWholeValueSelection. The currency editor keeps its number apart from its text: typed
 * text becomes the value when the focus leaves or when EditValue is called.
 */
#include "qvEditors.h"

#include "values/qvDateUtils.h"
#include "values/qvDisplayFormat.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpressionValidator>

namespace {
const char* const kKitEditor = "qvKitEditor";

// Climbs the parents, since the focus may sit on a child such as the line editor inside a combo
// box; the child then counts as the whole editor.
QWidget* kitEditorOf(QWidget* w) {
  for (; w; w = w->parentWidget())
    if (w->property(kKitEditor).toBool()) return w;
  return nullptr;
}

// A read-only editor shows the window's background where an editable one shows its base, so that a
// value the user cannot change does not look as if he could.
class TqvReadOnlyLook : public QObject {
public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ReadOnlyChange) {
      auto* w = static_cast<QWidget*>(watched);
      QPalette p = w->palette();
      // When editable again, the base colour comes from the application's palette, because the
      // editor's own was overwritten here.
      p.setBrush(QPalette::Base, w->property("readOnly").toBool() ? p.brush(QPalette::Window)
                                                                  : QApplication::palette(w).brush(QPalette::Base));
      w->setPalette(p);
    }
    // False lets the editor handle the event itself as well.
    return false;
  }
};

void markKitEditor(QWidget* w) {
  w->setProperty(kKitEditor, true);
  qvInstallEditorFocusTracker();
  // One object serves every editor; it keeps no state of its own.
  static TqvReadOnlyLook* const look = new TqvReadOnlyLook;
  w->installEventFilter(look);
}

QIcon glyphIcon(const QString& text) {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setPen(Qt::black);
  p.drawText(pm.rect(), Qt::AlignCenter, text);
  return QIcon(pm);
}

// A blank date editor holds this date and shows an empty text.
QDate blankDate() { return QDate(1899, 12, 30); }
}  // namespace

void qvInstallEditorFocusTracker() {
  static bool installed = false;
  // Every new editor calls this, but only one connection may exist, or each focus change would be
  // announced several times. Without an application object the flag stays false, so a later call
  // can still install it.
  if (installed || !qApp) return;
  installed = true;
  QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget* old, QWidget* now) {
    QWidget* left = kitEditorOf(old);
    QWidget* entered = kitEditorOf(now);
    // Covers moves between the parts of one editor, and moves where neither side is a kit editor
    // (both null).
    if (left == entered) return;
    // An editor destroyed while it has the focus leaves it from ~QWidget, when it is a plain
    // QWidget and its signals are gone: nothing to announce then.
    const auto announce = [](QWidget* editor, const char* name, const char* signature) {
      if (editor && editor->metaObject()->indexOfSignal(signature) >= 0)
        QMetaObject::invokeMethod(editor, name, Qt::DirectConnection);
    };
    // The editor being left is told first, so a window can compare its value before the next
    // editor's Entered makes it note another.
    announce(left, "Exited", "Exited()");
    announce(entered, "Entered", "Entered()");
  });
}

int ControlTag(const QObject* control) {
  if (!control) return 0;
  const QVariant tag = control->property("Tag");
  return tag.isValid() ? tag.toInt() : 0;
}

bool IsKitEditor(const QObject* control) { return control && control->property(kKitEditor).toBool(); }

// ---- text

TqvTextEdit::TqvTextEdit(QWidget* parent) : QLineEdit(parent) { markKitEditor(this); }

// ---- button editor

TqvButtonEdit::TqvButtonEdit(QWidget* parent) : QLineEdit(parent) {
  markKitEditor(this);
  // The order matters: SetRecord and RecordID address the captions by index, 0 for the name and 1
  // for the id.
  m_buttons = {TqvEditButton{TqvButtonKind::Down, QString(), true},
               TqvEditButton{TqvButtonKind::Ellipsis, QStringLiteral("0"), false}};
  rebuildActions();
}

QString TqvButtonEdit::ButtonCaption(int index) const {
  return index >= 0 && index < m_buttons.size() ? m_buttons[index].Caption : QString();
}

void TqvButtonEdit::SetButtonCaption(int index, const QString& caption) {
  // No rebuild is needed: the glyphs depend on Kind and Visible, not on the caption.
  if (index >= 0 && index < m_buttons.size()) m_buttons[index].Caption = caption;
}

void TqvButtonEdit::SetButtons(const QVector<TqvEditButton>& buttons) {
  m_buttons = buttons;
  rebuildActions();
}

// A missing second button gives an empty caption, which converts to 0, as does a caption that is
// no number.
int TqvButtonEdit::RecordID() const { return ButtonCaption(1).trimmed().toInt(); }

void TqvButtonEdit::SetRecord(int id, const QString& code, const QString& name) {
  // A textChanged handler run from here still sees the previous record's hint and id, as those
  // follow below.
  setText(name);
  m_hint = code;
  SetButtonCaption(0, name);
  SetButtonCaption(1, QString::number(id));
}

void TqvButtonEdit::ClearRecord() {
  clear();
  m_hint = QStringLiteral("0");
  // Goes by kind, not by index, so buttons of other kinds keep their captions.
  for (TqvEditButton& b : m_buttons) {
    if (b.Kind == TqvButtonKind::Down) b.Caption.clear();
    else if (b.Kind == TqvButtonKind::Ellipsis) b.Caption = QStringLiteral("0");
  }
}

void TqvButtonEdit::ClickButton(int index) {
  // Unlike a click on the button itself, this also emits when the editor is read-only or the
  // button is hidden.
  if (index >= 0 && index < m_buttons.size()) emit ButtonClick(index);
}

void TqvButtonEdit::mouseDoubleClickEvent(QMouseEvent* event) {
  QLineEdit::mouseDoubleClickEvent(event);
  emit DblClick();
}

void TqvButtonEdit::rebuildActions() {
  for (QAction* a : m_actions) {
    removeAction(a);
    delete a;
  }
  m_actions.clear();
  for (int i = 0; i < m_buttons.size(); ++i) {
    if (!m_buttons[i].Visible) continue;
    const QString glyph = m_buttons[i].Kind == TqvButtonKind::Down ? QStringLiteral("▾") : QStringLiteral("…");
    QAction* a = addAction(glyphIcon(glyph), QLineEdit::TrailingPosition);
    // The name and the signal carry the index in m_buttons, not the place among the visible
    // buttons: with button 0 hidden, the next one is still "button1" and emits 1.
    a->setObjectName(QStringLiteral("button%1").arg(i));
    connect(a, &QAction::triggered, this, [this, i] {
      if (!isReadOnly()) emit ButtonClick(i);
    });
    m_actions << a;
  }
}

// ---- whole-value selection of the number boxes

void TqvWholeValueSelection::FocusEntered(QLineEdit* line, Qt::FocusReason reason) {
  m_byClick = reason == Qt::MouseFocusReason;
  // After a click the selection waits for MouseReleased, because the press would still move the
  // cursor and undo it.
  if (!m_byClick && reason != Qt::PopupFocusReason) line->selectAll();
}

void TqvWholeValueSelection::MouseReleased(QLineEdit* line) {
  if (m_byClick && !line->hasSelectedText()) line->selectAll();
  // Further clicks while the focus stays only place the cursor.
  m_byClick = false;
}

// ---- currency

TqvCurrencyEdit::TqvCurrencyEdit(QWidget* parent) : QLineEdit(parent) {
  markKitEditor(this);
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  SetDecimalPlaces(2);
}

void TqvCurrencyEdit::SetDisplayFormat(const QString& format) {
  m_format = format;
  showValue(hasFocus());
}

void TqvCurrencyEdit::SetDecimalPlaces(int decimals) {
  // TqvDecimal::Scale is the upper limit, so the validator lets in no more decimals than that.
  m_decimals = qBound(0, decimals, TqvDecimal::Scale);
  // At most the 22 whole digits an amount column (DECIMAL(28,6)) stores: a longer number could
  // be neither saved nor summed.
  const QString pattern = m_decimals > 0 ? QStringLiteral("^-?\\d{0,22}(\\.\\d{0,%1})?$").arg(m_decimals)
                                         : QStringLiteral("^-?\\d{0,22}$");
  setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), this));
  showValue(hasFocus());
}

void TqvCurrencyEdit::SetValue(const TqvDecimal& value) {
  // Worked out before the fields change. Going from null to 0 counts as a change although Value()
  // is 0 in both states.
  const bool changed = m_null || value != m_value;
  m_value = value;
  m_null = false;
  showValue(hasFocus());
  if (changed) emit ValueChanged();
}

void TqvCurrencyEdit::SetNull() {
  const bool changed = !m_null;
  m_value = TqvDecimal();
  m_null = true;
  showValue(hasFocus());
  if (changed) emit ValueChanged();
}

QVariant TqvCurrencyEdit::EditValue() const {
  // Text that is not what the editor itself shows for its value was typed by the user.
  const QString shown = m_null ? QString() : FormatFloat(m_format, m_value);
  // Both forms must be recognised. With the default format, 1234.5 shows as "1,234.50" without the
  // focus and as "1234.5" with it. Reading the formatted text back could lose decimals that the
  // format rounds away.
  const QString plain = m_null ? QString() : m_value.toShortString();
  if (text() != shown && text() != plain) const_cast<TqvCurrencyEdit*>(this)->takeTypedText();
  return m_null ? QVariant() : QVariant(m_value.toShortString());
}

void TqvCurrencyEdit::takeTypedText() {
  QString typed = text().trimmed();
  // Drops thousands separators, which the number conversion is not meant to see.
  typed.remove(QLatin1Char(','));
  // The validator lets a lone "-" stand while typing; it counts as empty.
  if (typed.isEmpty() || typed == QLatin1String("-")) {
    if (!m_null) {
      m_null = true;
      m_value = TqvDecimal();
      emit ValueChanged();
    }
    return;
  }
  bool ok = false;
  const TqvDecimal d = TqvDecimal::fromVariant(typed, &ok);
  // Text that does not convert leaves the old value in place. Typing "12.50" over 12.5 emits
  // nothing, since the numbers are equal.
  if (ok && (m_null || d != m_value)) {
    m_value = d;
    m_null = false;
    emit ValueChanged();
  }
}

void TqvCurrencyEdit::showValue(bool editing) {
  // Rewriting the text is not an edit by the user, so textChanged stays silent.
  const QSignalBlocker block(this);
  if (m_null) setText(QString());
  else if (editing) setText(m_value.toShortString());
  else setText(FormatFloat(m_format, m_value));
}

void TqvCurrencyEdit::focusInEvent(QFocusEvent* event) {
  // Comes before the selection, which a later setText would clear. It also means that
  // focusOutEvent reads back the plain number and not the rounded display.
  showValue(true);
  QLineEdit::focusInEvent(event);
  m_selection.FocusEntered(this, event->reason());
}

void TqvCurrencyEdit::focusOutEvent(QFocusEvent* event) {
  m_selection.Forget();
  // The typed text must be taken before showValue overwrites it, and before the base class can
  // emit editingFinished.
  takeTypedText();
  showValue(false);
  QLineEdit::focusOutEvent(event);
}

void TqvCurrencyEdit::mouseReleaseEvent(QMouseEvent* event) {
  QLineEdit::mouseReleaseEvent(event);
  m_selection.MouseReleased(this);
}

// ---- dates

TqvDateEdit::TqvDateEdit(QWidget* parent) : QDateEdit(parent) {
  markKitEditor(this);
  setCalendarPopup(true);
  setDisplayFormat(qvShortDateFormat());
  setMinimumDate(blankDate());
  // Qt shows this text at the minimum date, which is the blank date. It is a space because an
  // empty special text switches the feature off.
  setSpecialValueText(QStringLiteral(" "));
  setDate(blankDate());
}

QDate TqvDateEdit::Date() const { return date() <= blankDate() ? QDate() : date(); }

// Invalid dates and those up to 1899-12-30 all become blank.
void TqvDateEdit::SetDate(const QDate& d) { setDate(d.isValid() && d > blankDate() ? d : blankDate()); }

// Built from Date(), so the space displayed for a blank date is not returned.
QString TqvDateEdit::Text() const { return ShortDateText(Date()); }

TqvDateTimePicker::TqvDateTimePicker(QWidget* parent) : QDateEdit(parent) {
  markKitEditor(this);
  setCalendarPopup(true);
  setDisplayFormat(qvShortDateFormat());
  setDate(QDate::currentDate());
}

// ---- combo, spin, memo, check box

TqvComboBox::TqvComboBox(QWidget* parent) : QComboBox(parent) {
  markKitEditor(this);
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
}

void TqvComboBox::SetText(const QString& text) {
  if (isEditable()) setEditText(text);
  else setCurrentIndex(findText(text));
}

void TqvComboBox::showPopup() {
  // Emitted before the list opens, so items filled by a directly connected handler already appear
  // in it.
  emit DropDown();
  QComboBox::showPopup();
}

void TqvComboBox::hidePopup() {
  QComboBox::hidePopup();
  emit CloseUp();
}

QStringList TqvComboBox::Items() const {
  QStringList items;
  for (int i = 0; i < count(); ++i) items << itemText(i);
  return items;
}

void TqvComboBox::SetItems(const QStringList& items) {
  const QString typed = currentText();
  const QSignalBlocker block(this);
  clear();
  addItems(items);
  if (isEditable()) {
    // Filling an empty box makes Qt choose the first item; this undoes it before the typed text
    // returns.
    setCurrentIndex(-1);
    setEditText(typed);
  }
}

TqvSpinEdit::TqvSpinEdit(QWidget* parent) : QDoubleSpinBox(parent) {
  markKitEditor(this);
  setDecimals(0);
  // Replaces Qt's narrow default range, which would cut larger values off.
  setRange(-1e12, 1e12);
  lineEdit()->installEventFilter(this);
}

void TqvSpinEdit::focusInEvent(QFocusEvent* event) {
  QDoubleSpinBox::focusInEvent(event);
  m_selection.FocusEntered(lineEdit(), event->reason());
}

void TqvSpinEdit::focusOutEvent(QFocusEvent* event) {
  m_selection.Forget();
  QDoubleSpinBox::focusOutEvent(event);
}

void TqvSpinEdit::mousePressEvent(QMouseEvent* event) {
  m_selection.Forget();  // a click on the arrows steps the value and leaves the text alone
  QDoubleSpinBox::mousePressEvent(event);
}

bool TqvSpinEdit::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease) {
    // After the line editor's own handling, which may end a drag selection.
    lineEdit()->event(event);
    m_selection.MouseReleased(lineEdit());
    // The line editor has already had the event through the direct call, which bypasses this
    // filter; passing it on would deliver it twice.
    return true;
  }
  return QDoubleSpinBox::eventFilter(watched, event);
}

TqvMemo::TqvMemo(QWidget* parent) : QPlainTextEdit(parent) {
  markKitEditor(this);
  setProperty("qvWantsEnter", true);
  // Tab moves to the next editor instead of being typed into the memo.
  setTabChangesFocus(true);
}

TqvCheckBox::TqvCheckBox(QWidget* parent) : QCheckBox(parent) { markKitEditor(this); }
TqvCheckBox::TqvCheckBox(const QString& caption, QWidget* parent) : QCheckBox(caption, parent) { markKitEditor(this); }
