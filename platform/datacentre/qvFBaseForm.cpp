#include "qvFBaseForm.h"

#include "qvChineseFonts.h"
#include "qvExceptionGuard.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QShowEvent>

namespace {
QPointer<QWidget>& mainForm() {
  static QPointer<QWidget> form;
  return form;
}

// Key preview for every base form: installed once on the application.
class KeyPreviewFilter : public QObject {
public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget) return false;
    // Key events travel up to the parents when a control ignores them; only the first delivery,
    // to the control itself, is previewed.
    if (QWidget* focus = QApplication::focusWidget(); focus && widget != focus) return false;
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    const bool isEnter = keyEvent->key() == Qt::Key_Return || keyEvent->key() == Qt::Key_Enter;
    // The nearest base form above the control that has the focus, in the control's own window:
    // a message box or file dialog over a form keeps its keys (Enter answers the box).
    TFBaseForm* form = nullptr;
    for (QWidget* w = widget; w; w = w->parentWidget()) {
      if (isEnter && w->property("qvWantsEnter").toBool()) return false;
      if ((form = qobject_cast<TFBaseForm*>(w))) break;
      if (w->isWindow()) return false;
    }
    if (!form || !form->KeyPreview()) return false;
    QChar key = isEnter ? QChar(13) : (keyEvent->text().isEmpty() ? QChar() : keyEvent->text().at(0));
    if (key.isNull()) return false;
    form->FormKeyPress(widget, key);
    // A key set to 0 is swallowed: it never reaches the control.
    return key.isNull();
  }
};

void installKeyPreview() {
  static bool installed = false;
  if (installed || !qApp) return;
  installed = true;
  qApp->installEventFilter(new KeyPreviewFilter);
}
}  // namespace

TFBaseForm::TFBaseForm(QWidget* owner) : QDialog(owner) {
  FAsChild = false;
  Loaded();
  applyFormFont();
}

TFBaseForm::TFBaseForm(QWidget* owner, QWidget* parentControl) : QDialog(owner) {
  FAsChild = true;
  FParentControl = parentControl;
  Loaded();
  applyFormFont();
}

TFBaseForm::TFBaseForm(QWidget* owner, HWND parentHandle) : QDialog(owner) {
  FAsChild = true;
  FParentHandle = parentHandle;
  Loaded();
  applyFormFont();
}

TFBaseForm::~TFBaseForm() = default;

void TFBaseForm::Loaded() {
  installKeyPreview();
  setObjectName(objectName().isEmpty() ? QStringLiteral("FBaseForm") : objectName());
  setWindowTitle(QStringLiteral("FBaseForm_ReportBase"));
  resize(573, 314);
  if (!FAsChild) {
    if (QScreen* screen = QGuiApplication::primaryScreen())
      move(screen->availableGeometry().center() - rect().center());
    return;
  }
  QWidget* parent = nullptr;
  if (FParentHandle != NullHWND) parent = qobject_cast<QWidget*>(qvHandleOwner(FParentHandle));
  else parent = FParentControl.data();
  setWindowFlags(Qt::Widget);
  if (parent) {
    setParent(parent, Qt::Widget);
    parent->installEventFilter(this);
    fillParent();
  }
}

void TFBaseForm::fillParent() {
  // Never below what its layout needs: in a short page the window is cut off at the bottom
  // rather than its boxes drawn over each other.
  if (QWidget* parent = parentWidget(); parent && FAsChild)
    setGeometry(QRect(QPoint(0, 0), parent->size().expandedTo(minimumSizeHint())));
}

bool TFBaseForm::eventFilter(QObject* watched, QEvent* event) {
  if (FAsChild && watched == parentWidget() && event->type() == QEvent::Resize) fillParent();
  return QDialog::eventFilter(watched, event);
}

void TFBaseForm::InitFormFont() {
  // Reached from the first show only when no descendant overrides it: the constructors have set
  // the font already, and a font a descendant's constructor chose since then stays.
  if (m_inFirstShow) return;
  applyFormFont();
}

void TFBaseForm::showEvent(QShowEvent* event) {
  if (!m_shownOnce) {
    // The step after construction: where a descendant's InitFormFont takes effect.
    m_shownOnce = true;
    m_inFirstShow = true;
    struct Leave {
      bool& flag;
      ~Leave() { flag = false; }
    } leave{m_inFirstShow};
    InitFormFont();
  }
  // An embedded form covers its host window also when it was sized after its base was made (a
  // descendant's design size) and the host has not been resized since.
  fillParent();
  QDialog::showEvent(event);
}

void TFBaseForm::applyFormFont() {
  static bool fontsReady = false;
  if (!fontsReady) {
    InstallChineseFonts();
    fontsReady = true;
  }
  QFont f(QStringLiteral("宋体"));
  f.setFamilies({QStringLiteral("宋体"), QStringLiteral("Noto Sans CJK SC")});
  f.setPointSize(10);
  setFont(f);
}

int TFBaseForm::ShowModal() { return exec(); }

int TFBaseForm::exec() {
  ++m_modalDepth;
  struct Leave {
    int& depth;
    ~Leave() { --depth; }
  } leave{m_modalDepth};
  return QDialog::exec();
}

bool TFBaseForm::kwClose() {
  if (IsModalShowing()) {
    done(2);  // modal result Cancel
    return true;
  }
  if (!CloseQuery()) return false;
  TCloseAction action = caFree;
  FormClose(action);
  return applyCloseAction(action);
}

bool TFBaseForm::applyCloseAction(TCloseAction action) {
  if (action == caNone) return false;
  if (this == mainForm().data()) {
    QApplication::quit();
    return false;
  }
  switch (action) {
    case caHide:
      hide();
      return false;
    case caMinimize:
      showMinimized();
      return false;
    case caFree:
      hide();
      deleteLater();
      return true;
    case caNone:
      break;
  }
  return false;
}

void TFBaseForm::closeEvent(QCloseEvent* event) {
  // The window's own close box: the close query, then the close handler with "hide".
  if (IsModalShowing()) {
    event->accept();
    done(2);  // modal result Cancel
    return;
  }
  event->ignore();
  bool mayClose = false;
  qvGuard([&] { mayClose = CloseQuery(); });
  if (!mayClose) return;
  TCloseAction action = caHide;
  qvGuard([&] { FormClose(action); });
  applyCloseAction(action);
}

void TFBaseForm::keyPressEvent(QKeyEvent* event) {
  // Forms are not dialogs to the keyboard: Escape and Enter do not close them by themselves.
  QWidget::keyPressEvent(event);
}

void TFBaseForm::FormKeyPress(QObject* sender, QChar& key) {
  if (key != QChar(13)) return;
  key = QChar();
  focusNextPrevChild(true);
}

void TFBaseForm::SetMainForm(QWidget* form) { mainForm() = form; }
