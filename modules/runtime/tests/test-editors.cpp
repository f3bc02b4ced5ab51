// Header editors: their values as text, the comparison a window makes on exit, the button
// editor's four values and the focus announcements.
#include "controls/qvControlValue.h"
#include "controls/qvEditors.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include "qvSettings.h"
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <memory>

namespace {
// The marker makes a call that leaves its argument alone visible: such a control gives
// "<unchanged>", which can't be confused with the empty text that a blank date editor really
// writes.
QString valueOf(QWidget* w, const QString& before = QStringLiteral("<unchanged>")) {
  QString text = before;
  GetControlValue(w, text);
  return text;
}
}  // namespace

// Each row of the table is put through three questions: which text the editor gives, a text the
// comparison must accept and one it must refuse. A new editor kind needs only its editor and one
// more row.
TEST(ControlValue, EveryEditorKindGivesItsTextAndComparesWithIt) {
  QWidget form;
  struct Case {
    const char* kind;
    QWidget* editor;
    QString expected;    // what GetControlValue gives
    QString sameAs;      // a text SameControlValue accepts
    QString differentFrom;
  };
  // The form is the parent of the editors and deletes them when it goes out of scope, so the raw
  // pointers kept in the table stay valid for the whole test.
  auto* text = new TqvTextEdit(&form);
  text->SetText(QStringLiteral("  客户A "));
  auto* button = new TqvButtonEdit(&form);
  // The arguments are the record's ID, its code and its name. The name becomes the text, so the
  // name is compared and the code "C007" counts as a different value.
  button->SetRecord(7, QStringLiteral("C007"), QStringLiteral("华南公司"));
  auto* currency = new TqvCurrencyEdit(&form);
  currency->SetValue(TqvDecimal::fromString(QStringLiteral("1234.5")));
  auto* date = new TqvDateEdit(&form);
  date->SetDate(QDate(2024, 2, 29));
  auto* combo = new TqvComboBox(&form);
  combo->SetItems({QStringLiteral("现金"), QStringLiteral("银行")});
  combo->SetText(QStringLiteral("银行"));
  auto* spin = new TqvSpinEdit(&form);
  spin->SetValue(12);
  auto* memo = new TqvMemo(&form);
  memo->SetLinesText(QStringLiteral("第一行\n第二行"));
  auto* check = new TqvCheckBox(QStringLiteral("已审核"), &form);
  check->SetChecked(true);
  auto* picker = new TqvDateTimePicker(&form);
  picker->SetDate(QDate(2026, 12, 16));

  // Two rows show that the comparison is looser than text equality. The text editor's own text is
  // trimmed but the noted one is not, so "客户A" matches and "  客户A " does not. The currency editor
  // compares numbers, so 1234.50 equals 1234.5 while 1234.51 differs.
  const Case cases[] = {
      {"text", text, QStringLiteral("  客户A "), QStringLiteral("客户A"), QStringLiteral("  客户A ")},
      {"button", button, QStringLiteral("华南公司"), QStringLiteral("华南公司"), QStringLiteral("C007")},
      {"currency", currency, QStringLiteral("1234.5"), QStringLiteral("1234.50"), QStringLiteral("1234.51")},
      {"date", date, QStringLiteral("2024-02-29"), QStringLiteral("2024-02-29"), QStringLiteral("2024-03-01")},
      {"combo", combo, QStringLiteral("银行"), QStringLiteral("银行"), QStringLiteral("现金")},
      {"spin", spin, QStringLiteral("12"), QStringLiteral("12"), QStringLiteral("13")},
      {"memo", memo, QStringLiteral("第一行\n第二行"), QStringLiteral("第一行\n第二行"), QStringLiteral("第一行")},
      {"check box", check, QStringLiteral("-1"), QStringLiteral("-1"), QStringLiteral("0")},
      {"date-time picker", picker, QStringLiteral("2026-12-16"), QStringLiteral("2026-12-16"), QStringLiteral("2026-12-17")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(valueOf(c.editor), c.expected) << c.kind;
    EXPECT_TRUE(SameControlValue(c.editor, c.sameAs)) << c.kind;
    EXPECT_FALSE(SameControlValue(c.editor, c.differentFrom)) << c.kind;
    // What a window notes on entry compares equal on exit when nothing changed.
    EXPECT_TRUE(SameControlValue(c.editor, valueOf(c.editor).trimmed()) ||
                SameControlValue(c.editor, valueOf(c.editor)))
        << c.kind;
  }

  // Other controls: the text is left as it was, and they always compare equal.
  QLabel label(QStringLiteral("x"));
  // The starting text is passed in here, so the check proves that an unsupported control leaves
  // the caller's own text standing, not merely the default marker.
  EXPECT_EQ(valueOf(&label, QStringLiteral("before")), QStringLiteral("before"));
  EXPECT_TRUE(SameControlValue(&label, QStringLiteral("anything")));
}

TEST(ControlValue, EmptyAndUncheckedStates) {
  TqvCheckBox check;
  // Unchecked is "0" and checked is "-1", as the table above has it; a caller that tests for "1"
  // would miss a checked box.
  EXPECT_EQ(valueOf(&check), QStringLiteral("0"));
  EXPECT_TRUE(SameControlValue(&check, QStringLiteral("0")));

  TqvCurrencyEdit currency;  // empty
  EXPECT_EQ(valueOf(&currency), QStringLiteral("0"));
  // An empty editor noted as "0" on entry is not taken as changed on exit.
  EXPECT_TRUE(SameControlValue(&currency, QStringLiteral("0")));
  currency.SetValue(TqvDecimal(0));
  // An empty editor and one set to zero give the same text, so the noted text can't tell the two
  // apart.
  EXPECT_EQ(valueOf(&currency), QStringLiteral("0"));

  TqvDateEdit date;  // blank
  // This proves that a blank date writes an empty text: if nothing were written, the marker from
  // valueOf would come back.
  EXPECT_EQ(valueOf(&date), QString());
  EXPECT_TRUE(date.IsBlank());
  EXPECT_TRUE(SameControlValue(&date, QString()));
}

// Comparing is more than a read for this editor: when its text is blank, the comparison also sets
// the hint to "0", so the code of the former record does not linger. Calling or skipping the
// comparison therefore changes the editor's state.
TEST(ControlValue, EmptyButtonEditorGetsHintZeroWhenCompared) {
  TqvButtonEdit edit;
  edit.SetRecord(5, QStringLiteral("P005"), QStringLiteral("螺丝"));
  EXPECT_TRUE(SameControlValue(&edit, QStringLiteral("螺丝")));
  EXPECT_EQ(edit.Hint(), QStringLiteral("P005"));  // not blank: hint untouched
  // Spaces alone count as blank. The text no longer matches "螺丝", the hint drops from "P005" to
  // "0", and the last check finds the spaces equal to an empty text.
  edit.SetText(QStringLiteral("   "));
  EXPECT_FALSE(SameControlValue(&edit, QStringLiteral("螺丝")));
  EXPECT_EQ(edit.Hint(), QStringLiteral("0"));
  EXPECT_TRUE(SameControlValue(&edit, QString()));
}

// SetRecord spreads one record over the text (name), the hint (code), the caption of button 0
// (name again) and the record ID. ClearRecord takes all of them back, with "0" or an empty text
// depending on the place.
TEST(ButtonEditor, KeepsFourValuesAndClearsThemByButtonKind) {
  TqvButtonEdit edit;
  edit.Tag = 1 | 8;
  EXPECT_EQ(ControlTag(&edit), 9);
  EXPECT_EQ(edit.ButtonCount(), 2);
  // The second button carries "0" before any record is set, the same state ClearRecord returns it
  // to.
  EXPECT_EQ(edit.ButtonCaption(1), QStringLiteral("0"));
  edit.SetRecord(31, QStringLiteral("K031"), QStringLiteral("北京仓"));
  EXPECT_EQ(edit.Text(), QStringLiteral("北京仓"));
  EXPECT_EQ(edit.Hint(), QStringLiteral("K031"));
  EXPECT_EQ(edit.ButtonCaption(0), QStringLiteral("北京仓"));
  EXPECT_EQ(edit.RecordID(), 31);
  edit.ClearRecord();
  EXPECT_EQ(edit.Text(), QString());
  EXPECT_EQ(edit.Hint(), QStringLiteral("0"));
  EXPECT_EQ(edit.ButtonCaption(0), QString());  // drop-down kind: empty
  EXPECT_EQ(edit.ButtonCaption(1), QStringLiteral("0"));  // ellipsis kind: "0"
  EXPECT_EQ(edit.RecordID(), 0);

  QSignalSpy clicks(&edit, &TqvButtonEdit::ButtonClick);
  edit.ClickButton(0);
  // A fatal check, because the next line reads the first recorded signal and must not run on an
  // empty list.
  ASSERT_EQ(clicks.size(), 1);
  EXPECT_EQ(clicks[0][0].toInt(), 0);
}

// The editor has two texts for one value: the display format while the focus is elsewhere, and the
// plain number while it is being edited. The test moves the focus back and forth between two
// editors to see both.
TEST(CurrencyEditor, ShowsDisplayFormatAndTakesTypedNumbersExactly) {
  QWidget form;
  auto* layout = new QVBoxLayout(&form);
  auto* edit = new TqvCurrencyEdit;
  auto* other = new TqvTextEdit;
  layout->addWidget(edit);
  layout->addWidget(other);
  edit->SetDecimalPlaces(4);
  // The part before the semicolon formats positive numbers, the part after it negative ones. With
  // four places, -12345.6 shows as -12,345.6000.
  edit->SetDisplayFormat(QStringLiteral(",0.0000;-,0.0000"));
  form.show();
  QApplication::setActiveWindow(&form);
  // Focus changes reach the editors only in an active window, so nothing below would mean anything
  // without this.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  // The focus is parked on the other editor first, so that the value set next is shown in the
  // display format.
  other->setFocus();
  QApplication::processEvents();

  edit->SetValue(TqvDecimal::fromString(QStringLiteral("-12345.6")));
  EXPECT_EQ(edit->text(), QStringLiteral("-12,345.6000"));
  edit->setFocus();
  QApplication::processEvents();
  // On entry the thousands separator and the padding zeros are gone, leaving a number that can be
  // edited as typed.
  EXPECT_EQ(edit->text(), QStringLiteral("-12345.6"));
  edit->clear();
  QTest::keyClicks(edit, QStringLiteral("0.1234"));
  QTest::keyClicks(edit, QStringLiteral("9"));  // a fifth decimal is refused
  other->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(edit->Value(), TqvDecimal::fromString(QStringLiteral("0.1234")));
  EXPECT_EQ(edit->text(), QStringLiteral("0.1234"));
  EXPECT_EQ(edit->EditValue().toString(), QStringLiteral("0.1234"));

  // No more whole digits than an amount column stores; the number typed is the number kept.
  edit->setFocus();
  QApplication::processEvents();
  edit->clear();
  // Keys are sent one by one, so the editor judges every digit: of 25 nines, 22 are kept and the
  // last three refused.
  QTest::keyClicks(edit, QString(25, QLatin1Char('9')));
  other->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(edit->Value(), TqvDecimal::fromString(QString(22, QLatin1Char('9'))));
  edit->setFocus();
  QApplication::processEvents();
  // A double holds only about 16 significant digits, so 22 nines coming back unchanged show that
  // the value is not passed through one.
  EXPECT_EQ(edit->text(), QString(22, QLatin1Char('9')));
}

// A number box takes the focus with its whole value selected, so what the user types replaces it
// ("1.00" and typing 12.5 gives 12.5), whether a click or Tab brought the focus; a click into a
// box that has the focus places the cursor as usual.
TEST(NumberBoxes, TypingReplacesTheValueAfterAClickOrTab) {
  QWidget form;
  auto* layout = new QVBoxLayout(&form);
  auto* before = new TqvTextEdit;
  auto* currency = new TqvCurrencyEdit;
  auto* spin = new TqvSpinEdit;
  // The order of these calls is also the tab order, since each adds a child to the form: Tab leads
  // from the text editor to the currency box and from there to the spin box. The table below
  // relies on it.
  layout->addWidget(before);
  layout->addWidget(currency);
  layout->addWidget(spin);
  form.show();
  QApplication::setActiveWindow(&form);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

  // The widget that takes the focus and the line that holds the text are kept apart, because the
  // spin box has its line edit inside while the currency editor is one itself.
  struct Box {
    const char* kind;
    QWidget* box;
    QLineEdit* line;  // where the text is
    QWidget* previous;  // Tab from here reaches the box
    std::function<void()> setOne;
    std::function<QString()> value;
    const char* typed;
  };
  const Box boxes[] = {
      {"currency", currency, currency, before, [&] { currency->SetValue(TqvDecimal(1)); },
       [&] { return currency->Value().toShortString(); }, "12.5"},
      {"spin", spin, spin->findChild<QLineEdit*>(), currency, [&] { spin->SetValue(1); },
       [&] { return QString::number(spin->Value()); }, "12"},
  };
  for (const Box& b : boxes) {
    // The search for the spin box's inner line gives null when there is none, and everything below
    // uses the pointer.
    ASSERT_NE(b.line, nullptr) << b.kind;
    for (const bool byClick : {true, false}) {
      SCOPED_TRACE(std::string(b.kind) + (byClick ? " by click" : " by tab"));
      b.previous->setFocus();
      QApplication::processEvents();
      // The value is set while the focus is elsewhere, so each pass starts from 1 and not from
      // what the pass before typed.
      b.setOne();
      if (byClick) {
        // At the left end, where the cursor would go before the value.
        QTest::mouseClick(b.line, Qt::LeftButton, Qt::NoModifier, QPoint(3, b.line->height() / 2));
      } else {
        QTest::keyClick(b.previous, Qt::Key_Tab);
      }
      ASSERT_TRUE(b.box->hasFocus());
      // The selection is what makes typing replace the value; without it the typed digits would be
      // joined to the 1.
      EXPECT_EQ(b.line->selectedText(), b.line->text());
      QTest::keyClicks(b.line, QString::fromLatin1(b.typed));
      before->setFocus();
      QApplication::processEvents();
      EXPECT_EQ(b.value(), QString::fromLatin1(b.typed));
    }
    // A second click, into the box with the focus, places the cursor: typing adds to the value.
    QTest::mouseClick(b.line, Qt::LeftButton, Qt::NoModifier, QPoint(3, b.line->height() / 2));
    // The first click only brought the focus and selected the whole value. The second one, near
    // the right edge, drops the selection and puts the cursor behind the last digit, so 7 turns
    // 12.5 into 12.57 and 12 into 127.
    ASSERT_TRUE(b.box->hasFocus());
    QTest::mouseClick(b.line, Qt::LeftButton, Qt::NoModifier, QPoint(b.line->width() - 3, b.line->height() / 2));
    EXPECT_FALSE(b.line->hasSelectedText()) << b.kind;
    QTest::keyClicks(b.line, QStringLiteral("7"));
    before->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(b.value(), QString::fromLatin1(b.typed) + QLatin1Char('7')) << b.kind;
  }
}

TEST(Editors, AnnounceWhenTheFocusEntersAndLeaves) {
  QWidget form;
  auto* layout = new QVBoxLayout(&form);
  auto* first = new TqvTextEdit;
  auto* date = new TqvDateEdit;
  auto* combo = new TqvComboBox;
  layout->addWidget(first);
  layout->addWidget(date);
  layout->addWidget(combo);
  form.show();
  QApplication::setActiveWindow(&form);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  first->setFocus();
  QApplication::processEvents();

  // The spies start after the first editor has the focus, so only the two moves below are counted.
  // The date editor is entered by one and left by the other; a count of 2 would mean a doubled
  // announcement.
  QSignalSpy firstExit(first, &TqvTextEdit::Exited);
  QSignalSpy dateEnter(date, &TqvDateEdit::Entered);
  QSignalSpy dateExit(date, &TqvDateEdit::Exited);
  QSignalSpy comboEnter(combo, &TqvComboBox::Entered);
  date->setFocus();
  QApplication::processEvents();
  combo->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(firstExit.size(), 1);
  EXPECT_EQ(dateEnter.size(), 1);
  EXPECT_EQ(dateExit.size(), 1);
  EXPECT_EQ(comboEnter.size(), 1);

  // An editor destroyed while it has the focus leaves quietly.
  static QStringList warnings;
  warnings.clear();
  // Qt takes a plain function pointer as handler, so the lambda can't capture and the list has to
  // be static. That is also why it is cleared first: it outlives a single run of the test.
  const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type != QtDebugMsg) warnings << text;
  });
  delete combo;
  // Calls still queued for the deleted editor would complain here, so the events are run before
  // the former handler is put back.
  QApplication::processEvents();
  qInstallMessageHandler(previous);
  EXPECT_EQ(warnings.filter(QStringLiteral("No such method")), QStringList()) << warnings.join('|').toStdString();
}

// Draws a header panel of every editor kind; the picture lands in the program folder
// (editors.png) for a person to look at.
TEST(Editors, HeaderPanelDraws) {
  QWidget form;
  QFont f(QStringLiteral("Noto Sans CJK SC"));
  f.setPointSize(10);
  form.setFont(f);
  auto* layout = new QVBoxLayout(&form);
  auto* text = new TqvTextEdit;
  text->SetText(QStringLiteral("采购订单备注"));
  auto* button = new TqvButtonEdit;
  button->SetRecord(3, QStringLiteral("K003"), QStringLiteral("华南公司"));
  auto* currency = new TqvCurrencyEdit;
  currency->SetValue(TqvDecimal::fromString(QStringLiteral("-1234567.5")));
  auto* date = new TqvDateEdit;
  date->SetDate(QDate(2026, 12, 16));
  // No date is set, so the picture also shows the blank state, and the check at the end makes sure
  // that drawing did not fill in a date.
  auto* blank = new TqvDateEdit;
  auto* combo = new TqvComboBox;
  combo->SetItems({QStringLiteral("现金"), QStringLiteral("银行")});
  combo->SetText(QStringLiteral("银行"));
  auto* check = new TqvCheckBox(QStringLiteral("含税"));
  check->SetChecked(true);
  for (QWidget* w : QList<QWidget*>{text, button, currency, date, blank, combo, check}) layout->addWidget(w);
  form.resize(300, 260);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  const QImage image = form.grab().toImage();
  // Saving an image does not create its folder, so the folder has to exist first.
  QDir().mkpath(qvProgramFolder());
  EXPECT_TRUE(image.save(qvProgramPath(QStringLiteral("editors.png"))));
  EXPECT_EQ(blank->Text(), QString());
  // Without a format of its own the editor shows two decimals and thousands separators: -1234567.5
  // becomes -1,234,567.50.
  EXPECT_EQ(currency->text(), QStringLiteral("-1,234,567.50"));
}
