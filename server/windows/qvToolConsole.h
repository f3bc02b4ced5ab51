#pragma once
// The diagnostic window of a tool run: the command line (the password stays in the option file),
// the tool's output as it comes and how it ended. It stays open until the operator closes it, and
// it stays usable (closed, scrolled, its text selected) while the modal dialogs that started the
// run or lie under it (帐套管理) are open: it belongs to the topmost of them for as long as that
// one shows, then to the next one down.
//
// The diagnostic mode of a dialog that runs the tools: Alt+O while the dialog has the focus
// switches it on; from then on each run the dialog starts opens a window of its own.
#include "qvMySqlTool.h"

#include <QPointer>
#include <QStringDecoder>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QWindow;
class QPushButton;

class TqvToolConsole : public QWidget {
  Q_OBJECT
public:
  explicit TqvToolConsole(const QString& caption);

  void showCommand(const QString& commandLine);
  void showOutput(const QByteArray& output);
  void showEnd(const TqvToolResult& result);
  QString Text() const;
  bool Ended() const { return m_ended; }
  // Shows the window beside `origin` (the dialog of the run), a step further down and right for
  // each diagnostic window already open, inside the screen.
  void ShowBeside(QWidget* origin);

  QPlainTextEdit* txt_Output = nullptr;
  QLabel* lbl_State = nullptr;
  QPushButton* btn_Close = nullptr;

private:
  void append(const QString& text);
  // Makes the window a transient of the topmost modal window, so that the modal loops leave it
  // usable, and follows the next one down when that one hides.
  void followModalWindow();
  QStringDecoder m_decoder{QStringDecoder::Utf8};
  bool m_ended = false;
  QPointer<QWindow> m_followed;  // the modal window the console belongs to now
};

class TqvDiagnosticMode : public QObject {
  Q_OBJECT
public:
  // `dialog` gets the shortcut; `indicator` is shown once the mode is on.
  TqvDiagnosticMode(QWidget* dialog, QLabel* indicator, const QString& caption);
  bool IsOn() const { return m_on; }
  void SwitchOn();
  // The watch for the next run: while on, it opens a new window when the tool starts.
  TqvToolWatch Watch();
  // The window of the last run (null when none was opened or it was closed).
  TqvToolConsole* LastConsole() const { return m_last; }

private:
  QLabel* m_indicator;
  QString m_caption;
  bool m_on = false;
  QPointer<TqvToolConsole> m_last;
};
