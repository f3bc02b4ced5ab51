#pragma once
// The base form of every module window and server dialog. A form is either a top-level window
// (modal dialogs, pickers) or an embedded borderless child that fills a window of the host and
// follows its size. It sets the system's form font, closes in one call that answers whether the
// window is gone (kwClose), and turns Enter into a move to the next control.
#include "qvWindows.h"

#include <QDialog>
#include <QPointer>

enum TCloseAction { caNone, caHide, caFree, caMinimize };

class TFBaseForm : public QDialog {
  Q_OBJECT

public:
  // A top-level form.
  explicit TFBaseForm(QWidget* owner = nullptr);
  // An embedded child of a control of this process.
  TFBaseForm(QWidget* owner, QWidget* parentControl);
  // An embedded child of the window that owns the handle (the shell's area for module windows).
  TFBaseForm(QWidget* owner, HWND parentHandle);
  ~TFBaseForm() override;

  bool FAsChild = false;
  HWND FParentHandle = NullHWND;
  QPointer<QWidget> FParentControl;

  // Form font "宋体" (GB2312), 10 points, shown in an installed CJK font. Every constructor sets
  // it. A descendant that overrides this is called once more, when the form is first shown (a
  // constructor cannot reach an override): its choice then replaces the base font.
  virtual void InitFormFont();

  // Closes the form; true when it is gone (freed) or its modal loop was told to end.
  bool kwClose();

  // Shows the form modally and answers its modal result.
  int ShowModal();
  int exec() override;
  bool IsModalShowing() const { return m_modalDepth > 0; }

  // Sees every key press of the form's controls first (key preview). Enter (13) is swallowed and
  // the focus moves to the next control in tab order. Setting key to 0 swallows any key.
  // Controls that need Enter themselves (grids, memos) carry the property "qvWantsEnter".
  virtual void FormKeyPress(QObject* sender, QChar& key);
  bool KeyPreview() const { return m_keyPreview; }

  // The application's main form: closing it ends the application.
  static void SetMainForm(QWidget* form);

protected:
  // Whether the form may close now (the platform's close query).
  virtual bool CloseQuery() { return true; }
  // May change the close action.
  virtual void FormClose(TCloseAction& action) {}

  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void Loaded();
  void applyFormFont();
  bool applyCloseAction(TCloseAction action);
  void fillParent();

  bool m_keyPreview = true;
  int m_modalDepth = 0;
  bool m_shownOnce = false;
  bool m_inFirstShow = false;
};
