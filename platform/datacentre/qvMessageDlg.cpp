/*
 * Builds a request from a message, its kind and its button set, then passes it either to an
 * installed handler or to a QMessageBox, and answers a modal result number. Both routes get the
 * same resolved default button, and one fixed order of the buttons decides how they are added and
 * which one is the fallback default. While the box runs, an application-wide filter swallows the
 * repeats of a held Enter or Escape meant for it.
 */
#include "qvMessageDlg.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

namespace {
// A function-local static is built at first use, so a handler can be set even during another
// file's static initialisation.
TqvDialogHandler& handler() {
  static TqvDialogHandler h;
  return h;
}

// The order in which buttons are added and searched for a default: Yes | No | Cancel without a
// usable default falls to Yes.
constexpr TMsgDlgBtn kButtonOrder[] = {mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore,
                                       mbAll, mbNoToAll, mbYesToAll, mbHelp, mbClose};

// A box answers only a key pressed while it shows: the repeats of an Enter or Escape still held
// from the box before (whose release never came) would answer the next box before anyone saw it.
class FreshKeysOnly : public QObject {
public:
  // Installed on the application, not the box, because keys go to the focused child button; an
  // application filter sees them first.
  explicit FreshKeysOnly(QWidget* box) : m_box(box) { qApp->installEventFilter(this); }
  ~FreshKeysOnly() override { qApp->removeEventFilter(this); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!key->isAutoRepeat()) return false;
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter && key->key() != Qt::Key_Escape) return false;
    const auto* widget = qobject_cast<QWidget*>(watched);
    // True swallows the repeat. Keys for other windows, or for objects that are not widgets, pass
    // on.
    return widget && widget->window() == m_box;
  }

private:
  QWidget* m_box;
};
}  // namespace

QString DialogCaption(TMsgDlgType type) {
  switch (type) {
    case mtWarning: return QStringLiteral("警告");
    case mtError: return QStringLiteral("错误");
    case mtInformation: return QStringLiteral("信息");
    case mtConfirmation: return QStringLiteral("确认");
    case mtCustom: break;
  }
  return QApplication::applicationDisplayName();
}

QString ButtonCaption(TMsgDlgBtn button) {
  switch (button) {
    case mbYes: return QStringLiteral("(&Y)是");
    case mbNo: return QStringLiteral("(&N)否");
    case mbOK: return QStringLiteral("确定");
    case mbCancel: return QStringLiteral("放弃");
    case mbAbort: return QStringLiteral("(&A)放弃");
    case mbRetry: return QStringLiteral("(&R)重试");
    case mbIgnore: return QStringLiteral("(&I)忽略");
    case mbAll: return QStringLiteral("(&A)全部");
    case mbNoToAll: return QStringLiteral("(&o)全不");
    case mbYesToAll: return QStringLiteral("(&A)全是");
    case mbHelp: return QStringLiteral("(&H)帮助");
    case mbClose: return QStringLiteral("&C关闭");
    case mbNone: break;
  }
  return QString();
}

// Turns a button's bit into its result number, as the two scales differ: mbCancel is 8 but answers
// 2.
int ModalResultOf(TMsgDlgBtn button) {
  switch (button) {
    case mbYes: return mrYes;
    case mbNo: return mrNo;
    case mbOK: return mrOk;
    case mbCancel: return mrCancel;
    case mbAbort: return mrAbort;
    case mbRetry: return mrRetry;
    case mbIgnore: return mrIgnore;
    case mbAll: return mrAll;
    case mbNoToAll: return mrNoToAll;
    case mbYesToAll: return mrYesToAll;
    case mbHelp: return mrHelp;
    case mbClose: return mrClose;
    case mbNone: break;
  }
  return mrNone;
}

// A default that is not among the buttons is ignored: mbOK asked for with mbNo | mbCancel gives
// mbNo. An empty set gives mbOK.
TMsgDlgBtn EffectiveDefaultButton(TMsgDlgButtons buttons, TMsgDlgBtn defaultButton) {
  if (defaultButton != mbNone && (buttons & defaultButton)) return defaultButton;
  for (TMsgDlgBtn b : kButtonOrder)
    if (buttons & b) return b;
  return mbOK;
}

void SetDialogHandler(TqvDialogHandler h) { handler() = std::move(h); }

int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, TMsgDlgBtn defaultButton) {
  return MessageDlgCaption(text, DialogCaption(type), type, buttons, defaultButton);
}

int MessageDlgCaption(const QString& text, const QString& caption, TMsgDlgType type, TMsgDlgButtons buttons,
                      TMsgDlgBtn defaultButton) {
  if (buttons == 0) buttons = mbOK;
  TqvDialogRequest request{text, caption, type, buttons, EffectiveDefaultButton(buttons, defaultButton)};
  if (handler()) return handler()(request);

  QMessageBox box(QApplication::activeWindow());
  box.setWindowTitle(caption);
  box.setText(text);
  switch (type) {
    case mtWarning: box.setIcon(QMessageBox::Warning); break;
    case mtError: box.setIcon(QMessageBox::Critical); break;
    case mtInformation: box.setIcon(QMessageBox::Information); break;
    case mtConfirmation: box.setIcon(QMessageBox::Question); break;
    case mtCustom: box.setIcon(QMessageBox::NoIcon); break;
  }
  // Maps each button back to its result, since clickedButton returns a pointer.
  QHash<QAbstractButton*, int> results;
  QAbstractButton* escapeButton = nullptr;
  for (TMsgDlgBtn b : kButtonOrder) {
    if (!(buttons & b)) continue;
    const QMessageBox::ButtonRole role =
        (b == mbCancel || b == mbNo || b == mbClose) ? QMessageBox::RejectRole : QMessageBox::AcceptRole;
    QPushButton* button = box.addButton(ButtonCaption(b), role);
    results.insert(button, ModalResultOf(b));
    if (b == request.defaultButton) box.setDefaultButton(button);
    // Cancel takes the escape role even from No: with Yes | No | Cancel, No is noted first and
    // then replaced.
    if (b == mbCancel || (!escapeButton && (b == mbNo || b == mbClose))) escapeButton = button;
  }
  if (!escapeButton && results.size() == 1) escapeButton = results.keys().first();
  if (escapeButton) box.setEscapeButton(escapeButton);
  // Declared after the box, so it is removed from the application before the box is destroyed.
  FreshKeysOnly freshKeys(&box);
  box.exec();
  return results.value(box.clickedButton(), escapeButton ? results.value(escapeButton) : int(mrCancel));
}
