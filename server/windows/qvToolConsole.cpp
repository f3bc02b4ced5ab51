/*
 * Shows a tool's run in a window of its own and supplies the callbacks that feed it.
 * TqvDiagnosticMode::Watch returns three callbacks sharing one console pointer: the start opens
 * the console and writes the command, output is decoded and appended, and the finish adds the
 * closing line. The console attaches itself to the current modal window and moves on when that one
 * hides.
 */
#include "qvToolConsole.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <memory>

TqvToolConsole::TqvToolConsole(const QString& caption) : QWidget(nullptr, Qt::Window) {
  setObjectName(QStringLiteral("FToolConsole"));
  // Closing the window deletes it, even while the tool is running. The callbacks and m_last
  // therefore hold it through QPointer, which turns null.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(caption);
  auto* layout = new QVBoxLayout(this);
  txt_Output = new QPlainTextEdit(this);
  txt_Output->setObjectName(QStringLiteral("txt_Output"));
  txt_Output->setReadOnly(true);
  txt_Output->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  txt_Output->setMaximumBlockCount(20000);  // a chatty tool never fills the memory
  layout->addWidget(txt_Output);
  auto* bottom = new QHBoxLayout;
  lbl_State = new QLabel(QStringLiteral("正在运行……"), this);
  lbl_State->setObjectName(QStringLiteral("lbl_State"));
  bottom->addWidget(lbl_State, 1);
  btn_Close = new QPushButton(QStringLiteral("关闭"), this);
  btn_Close->setObjectName(QStringLiteral("btn_Close"));
  btn_Close->setAutoDefault(false);
  bottom->addWidget(btn_Close);
  layout->addLayout(bottom);
  connect(btn_Close, &QPushButton::clicked, this, &QWidget::close);
  resize(720, 420);
}

void TqvToolConsole::append(const QString& text) {
  QScrollBar* bar = txt_Output->verticalScrollBar();
  // Read before the insertion, because new text raises the maximum.
  const bool atEnd = bar->value() == bar->maximum();
  // Text is inserted at the cursor, and a click or a selection by the operator moves it. Without
  // this step output could land in the middle of earlier lines.
  txt_Output->moveCursor(QTextCursor::End);
  txt_Output->insertPlainText(text);
  if (atEnd) bar->setValue(bar->maximum());
}

void TqvToolConsole::showCommand(const QString& commandLine) {
  append(QStringLiteral("命令：") + commandLine + QLatin1Char('\n'));
}

// One decoder serves the whole run and keeps an unfinished character between blocks: if E5 B8 ends
// one block and 90 begins the next, they still become 帐. Blocks must therefore arrive in order.
void TqvToolConsole::showOutput(const QByteArray& output) {
  if (!output.isEmpty()) append(m_decoder.decode(output));
}

void TqvToolConsole::showEnd(const TqvToolResult& result) {
  // A line break is put first only when the output stopped in the middle of a line.
  QString end = txt_Output->toPlainText().endsWith(QLatin1Char('\n')) || txt_Output->toPlainText().isEmpty()
                    ? QString()
                    : QStringLiteral("\n");
  QString state;
  if (!result.started) {
    state = QStringLiteral("工具未能启动：") + result.errorText;
  } else {
    state = QStringLiteral("退出代码：%1").arg(result.exitCode);
    // Only one cause is named, and a stop by the time limit or by a refused statement goes before
    // a crash, so the more specific cause wins.
    if (result.timedOut) state += QStringLiteral("（超过时限，工具已被停止）");
    else if (result.refusal != TqvDumpStream::Refusal::None) state += QStringLiteral("（备份文件中的语句被拒绝，工具已被停止）");
    else if (result.crashed) state += QStringLiteral("（工具异常结束）");
  }
  append(end + state + QLatin1Char('\n'));
  lbl_State->setText(QStringLiteral("已结束，") + state);
  m_ended = true;
}

QString TqvToolConsole::Text() const { return txt_Output->toPlainText(); }

void TqvToolConsole::ShowBeside(QWidget* origin) {
  int others = 0;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != this && qobject_cast<TqvToolConsole*>(w) && w->isVisible()) ++others;
  QScreen* screen = origin && origin->screen() ? origin->screen() : QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  const QPoint corner = origin && origin->isVisible() ? origin->frameGeometry().topLeft() : area.topLeft();
  show();
  // Placed once shown, when the size of its frame is known (a window's position is its frame's).
  const QSize frame = frameGeometry().size();
  // The first window is offset by 40, one with three others open by 40 + 96 = 136, and with eight
  // others the offset starts again at 40.
  const int step = 40 + 32 * (others % 8);
  QPoint at = corner + QPoint(step, step);
  // QRect's right() is the last pixel inside, hence the + 1: in an area 1024 wide starting at 0, a
  // frame of 720 gets at most x = 304. The outer qMax keeps the left edge visible when the frame
  // is wider than the area.
  at.setX(qMax(area.left(), qMin(at.x(), area.right() + 1 - frame.width())));
  at.setY(qMax(area.top(), qMin(at.y(), area.bottom() + 1 - frame.height())));
  move(at);
  followModalWindow();
}

void TqvToolConsole::followModalWindow() {
  // The window handle exists only once the widget has been shown, so ShowBeside calls this after
  // show().
  QWindow* own = windowHandle();
  if (!own) return;
  // Drops the connections to the previous window, so its later hiding or destruction no longer
  // starts another look.
  if (m_followed) disconnect(m_followed, nullptr, this, nullptr);
  m_followed = QGuiApplication::modalWindow();
  own->setTransientParent(m_followed);
  if (!m_followed) return;
  // Looked at again once the hiding is through: the modal list has dropped the window by then.
  auto again = [this] { QTimer::singleShot(0, this, [this] { followModalWindow(); }); };
  connect(m_followed, &QWindow::visibleChanged, this, [again](bool visible) {
    if (!visible) again();
  });
  connect(m_followed, &QObject::destroyed, this, again);
}

TqvDiagnosticMode::TqvDiagnosticMode(QWidget* dialog, QLabel* indicator, const QString& caption)
    : QObject(dialog), m_indicator(indicator), m_caption(caption) {
  auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_O), dialog);
  shortcut->setContext(Qt::WindowShortcut);
  connect(shortcut, &QShortcut::activated, this, &TqvDiagnosticMode::SwitchOn);
  if (m_indicator) m_indicator->hide();
}

void TqvDiagnosticMode::SwitchOn() {
  m_on = true;
  if (m_indicator) m_indicator->show();
}

TqvToolWatch TqvDiagnosticMode::Watch() {
  // With the mode off the watch has no callbacks, so the run opens no console.
  if (!m_on) return {};
  // The run's window opens when the tool starts, or at its end when it never started.
  auto console = std::make_shared<QPointer<TqvToolConsole>>();
  const QPointer<TqvDiagnosticMode> mode(this);
  // Does nothing if this run already has a console or the dialog that owns the mode is gone.
  auto open = [console, mode] {
    if (*console || !mode) return;
    *console = new TqvToolConsole(mode->m_caption);
    (*console)->ShowBeside(qobject_cast<QWidget*>(mode->parent()));
    mode->m_last = *console;
  };
  TqvToolWatch watch;
  watch.started = [console, open](const QString& commandLine) {
    open();
    if (*console) (*console)->showCommand(commandLine);
  };
  watch.output = [console](const QByteArray& output) {
    if (*console) (*console)->showOutput(output);
  };
  watch.finished = [console, open](const TqvToolResult& result) {
    // Opens a console here only for a tool that never started; one the operator closed during the
    // run does not come back.
    if (!*console && !result.started) open();
    if (*console) (*console)->showEnd(result);
  };
  return watch;
}
