// The base form: closing answers, embedding, Enter, the form font; the keys of a message box over it and Qt's own texts in Chinese.
#include "qvDialogScript.h"
#include "qvFBaseForm.h"
#include "qvMessageDlg.h"
#include "qvQtTranslations.h"
#include "qvRecordingShell.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {
class ScriptedForm : public TFBaseForm {
public:
  using TFBaseForm::TFBaseForm;
  bool allowClose = true;
  TCloseAction forcedAction = caFree;
  bool overrideAction = false;
  int closeQueries = 0;

protected:
  bool CloseQuery() override {
    ++closeQueries;
    return allowClose;
  }
  void FormClose(TCloseAction& action) override {
    if (overrideAction) action = forcedAction;
  }
};
}  // namespace

TEST(BaseForm, KwCloseAnswersByCloseAction) {
  struct Case { bool allow; bool override; TCloseAction action; bool answer; bool alive; bool visible; } cases[] = {
      {true, false, caFree, true, false, false},     // default: freed
      {false, false, caFree, false, true, true},     // close query refuses
      {true, true, caNone, false, true, true},       // handler: none
      {true, true, caHide, false, true, false},      // handler: hide
      {true, true, caMinimize, false, true, true},   // handler: minimise
  };
  for (const Case& c : cases) {
    auto* form = new ScriptedForm(nullptr);
    QPointer<ScriptedForm> guard(form);
    form->allowClose = c.allow;
    form->overrideAction = c.override;
    form->forcedAction = c.action;
    form->show();
    EXPECT_EQ(form->kwClose(), c.answer) << int(c.action) << c.allow;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(!guard.isNull(), c.alive) << int(c.action) << c.allow;
    if (guard) {
      EXPECT_EQ(guard->isVisible(), c.visible) << int(c.action);
      if (c.action == caMinimize && c.override) { EXPECT_TRUE(guard->isMinimized()); }
      delete guard.data();
    }
  }
}

TEST(BaseForm, KwCloseOnModalFormEndsLoopWithCancelWithoutCloseQuery) {
  ScriptedForm form(nullptr);
  form.allowClose = false;
  bool answer = false;
  QTimer::singleShot(0, &form, [&] { answer = form.kwClose(); });
  const int result = form.ShowModal();
  EXPECT_TRUE(answer);
  EXPECT_EQ(result, 2);  // Cancel
  EXPECT_EQ(form.closeQueries, 0);
}

TEST(BaseForm, KwCloseOnMainFormEndsApplicationAndAnswersFalse) {
  ScriptedForm form(nullptr);
  TFBaseForm::SetMainForm(&form);
  bool quitRequested = false;
  QObject::connect(qApp, &QCoreApplication::aboutToQuit, [&] { quitRequested = true; });
  QTimer::singleShot(0, [&] { EXPECT_FALSE(form.kwClose()); });
  QTimer::singleShot(2000, [] { QCoreApplication::exit(99); });
  const int code = QCoreApplication::exec();
  TFBaseForm::SetMainForm(nullptr);
  EXPECT_NE(code, 99) << "the main form's close did not end the application";
  EXPECT_TRUE(quitRequested);
}

TEST(BaseForm, ChildFormFillsItsParentAndFollowsItsSize) {
  TqvRecordingShell shell;
  shell.resize(800, 600);
  shell.show();
  QCoreApplication::processEvents();
  auto* form = new TFBaseForm(nullptr, shell.SheelHandle());
  EXPECT_TRUE(form->FAsChild);
  EXPECT_EQ(form->parentWidget(), shell.ClientArea());
  EXPECT_FALSE(form->isWindow());
  form->show();
  EXPECT_EQ(form->geometry(), shell.ClientArea()->rect());
  shell.resize(1000, 720);
  QCoreApplication::processEvents();
  EXPECT_EQ(form->size(), shell.ClientArea()->size());

  QWidget host;
  host.resize(300, 200);
  auto* byControl = new TFBaseForm(nullptr, &host);
  EXPECT_EQ(byControl->parentWidget(), &host);
  EXPECT_EQ(byControl->size(), QSize(300, 200));
}

TEST(BaseForm, TopLevelFormHasDesignDefaults) {
  TFBaseForm form(nullptr);
  EXPECT_FALSE(form.FAsChild);
  EXPECT_TRUE(form.isWindow());
  EXPECT_EQ(form.size(), QSize(573, 314));
  EXPECT_TRUE(form.KeyPreview());
}

TEST(BaseForm, FormFontIsSongTiMappedToInstalledCjkFont) {
  TFBaseForm form(nullptr);
  EXPECT_EQ(form.font().family(), QStringLiteral("宋体"));
  EXPECT_EQ(form.font().pointSize(), 10);
  EXPECT_EQ(QFontInfo(form.font()).family(), QStringLiteral("Noto Sans CJK SC"));
}

// A descendant's own form font: no constructor can reach its override; it runs once, on the first
// show, and its font is the one the window appears with.
class TLargeFontForm : public TFBaseForm {
public:
  TLargeFontForm() : TFBaseForm(nullptr) {}
  void InitFormFont() override {
    ++calls;
    TFBaseForm::InitFormFont();
    QFont f = font();
    f.setPointSize(14);
    setFont(f);
  }
  int calls = 0;
};

// A descendant that sets a font in its own constructor and does not override InitFormFont.
class TOwnFontForm : public TFBaseForm {
public:
  TOwnFontForm() : TFBaseForm(nullptr) {
    QFont f = font();
    f.setPointSize(12);
    setFont(f);
  }
};

TEST(BaseForm, ADescendantsFormFontRunsOnceOnTheFirstShow) {
  TLargeFontForm form;
  EXPECT_EQ(form.calls, 0);
  EXPECT_EQ(form.font().pointSize(), 10);  // the base font, set by the constructor
  form.show();
  EXPECT_EQ(form.calls, 1);
  EXPECT_EQ(form.font().pointSize(), 14);
  EXPECT_EQ(form.font().family(), QStringLiteral("宋体"));
  form.hide();
  form.show();
  EXPECT_EQ(form.calls, 1);

  TOwnFontForm own;
  own.show();
  EXPECT_EQ(own.font().pointSize(), 12);
  EXPECT_EQ(own.font().family(), QStringLiteral("宋体"));
}

TEST(BaseForm, EnterMovesFocusToNextControlAndNeverReachesTheEdit) {
  TFBaseForm form(nullptr);
  auto* first = new QLineEdit(&form);
  auto* second = new QLineEdit(&form);
  first->move(10, 10);
  second->move(10, 40);
  int returnPressed = 0;
  QObject::connect(first, &QLineEdit::returnPressed, [&] { ++returnPressed; });
  form.show();
  QApplication::setActiveWindow(&form);
  first->setFocus();
  QCoreApplication::processEvents();
  ASSERT_TRUE(first->hasFocus());
  QTest::keyClick(first, Qt::Key_Return);
  EXPECT_TRUE(second->hasFocus());
  EXPECT_EQ(returnPressed, 0);
  // Other keys pass unchanged.
  QTest::keyClick(second, Qt::Key_A);
  EXPECT_EQ(second->text(), QStringLiteral("a"));
}

TEST(BaseForm, ControlThatWantsEnterKeepsIt) {
  TFBaseForm form(nullptr);
  auto* edit = new QLineEdit(&form);
  auto* other = new QLineEdit(&form);
  other->move(0, 40);
  edit->setProperty("qvWantsEnter", true);
  int returnPressed = 0;
  QObject::connect(edit, &QLineEdit::returnPressed, [&] { ++returnPressed; });
  form.show();
  QApplication::setActiveWindow(&form);
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(returnPressed, 1);
  EXPECT_TRUE(edit->hasFocus());
}

namespace {
// A message box shown over a form (its parent) answers Enter with its default button; the form's
// Enter-as-Tab stays in the form's own window.
TEST(BaseForm, EnterInAMessageBoxOverAFormAnswersTheBox) {
  TFBaseForm form(nullptr);
  new QLineEdit(&form);
  form.show();
  QApplication::setActiveWindow(&form);
  QMessageBox box(&form);
  box.setText(QStringLiteral("备份帐套成功"));
  QPushButton* ok = box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
  box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
  box.setDefaultButton(ok);
  bool pressed = false;
  QTimer::singleShot(50, [&] {
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus && focus->window() == &box ? focus : static_cast<QWidget*>(&box), Qt::Key_Return);
    pressed = true;
  });
  QTimer::singleShot(3000, &box, [&] { box.done(-1); });  // a box that kept Enter from its buttons
  const int answer = box.exec();
  EXPECT_TRUE(pressed);
  EXPECT_NE(answer, -1);
  EXPECT_EQ(box.clickedButton(), ok);
}
}  // namespace

namespace {
// A box over a form is answered by an Enter pressed while it shows, on the press: neither the
// repeats of an Enter held since the box before nor a lone release answer it.
TEST(BaseForm, AMessageBoxAnswersAnEnterPressedWhileItShowsOnly) {
  TFBaseForm form(nullptr);
  new QLineEdit(&form);
  form.show();
  QApplication::setActiveWindow(&form);
  bool shownAfterRepeatAndRelease = false;
  bool pressed = false;
  QTimer::singleShot(50, [&] {
    QWidget* box = QApplication::activeModalWidget();
    if (!box) return;
    QWidget* focus = QApplication::focusWidget();
    QWidget* target = focus && focus->window() == box ? focus : box;
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
    QApplication::sendEvent(target, &repeat);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(target, &release);
    QCoreApplication::processEvents();
    shownAfterRepeatAndRelease = box->isVisible();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(target, &press);
    pressed = true;
  });
  // A box that kept the press from its buttons is closed, which answers Cancel.
  QTimer::singleShot(3000, [] {
    if (QWidget* box = QApplication::activeModalWidget()) box->close();
  });
  const int answer = MessageDlg(QStringLiteral("备份帐套成功"), mtInformation, mbOKCancel, mbOK);
  EXPECT_TRUE(pressed);
  EXPECT_TRUE(shownAfterRepeatAndRelease);
  EXPECT_EQ(answer, mrOk);
}
}  // namespace

namespace {
bool hasChinese(const QString& text) {
  return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0x4e00 && c.unicode() <= 0x9fff; });
}

// Qt's own windows (the file dialog of a restore, an editor's context menu) speak Chinese: the
// application object installed Qt's translations.
TEST(QtTexts, StandardDialogsAndMenusAreChinese) {
  ASSERT_TRUE(qvInstallQtTranslations()) << "no qtbase_zh_CN.qm in " << qvQtTranslationsFolder().toStdString();
  QFileDialog dialog(nullptr, QStringLiteral("恢复帐套"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.show();
  const auto* lookIn = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
  ASSERT_NE(lookIn, nullptr);
  EXPECT_TRUE(hasChinese(lookIn->text())) << lookIn->text().toStdString();
  const auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
  ASSERT_NE(buttons, nullptr);
  for (QAbstractButton* b : buttons->buttons()) EXPECT_TRUE(hasChinese(b->text())) << b->text().toStdString();
  QLineEdit edit;
  std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
  ASSERT_FALSE(menu->actions().isEmpty());
  EXPECT_TRUE(hasChinese(menu->actions().first()->text())) << menu->actions().first()->text().toStdString();
}
}  // namespace
