// The grid view: columns by name, cells through the data controller, typing with Enter moving on,
// exact footer sums, check boxes, validation, bands, and the base form leaving Enter to the grid.
#include "qvDialogScript.h"
#include "controls/qvEditors.h"
#include "qvFBaseForm.h"
#include "controls/qvGridDataController.h"
#include "controls/qvGridHelpers.h"
#include "controls/qvGridView.h"
#include "qvSettings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBrush>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

namespace {
// Sends text to whatever has the focus, one key event per character (works for Chinese too).
void typeText(const QString& text) {
  for (QChar ch : text) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(target, &release);
  }
}

void pressEnter() {
  QWidget* target = QApplication::focusWidget();
  ASSERT_NE(target, nullptr);
  QTest::keyClick(target, Qt::Key_Return);
  QApplication::processEvents();
}

// A document line grid: row number, product (button), unit (read-only), quantity, price,
// amount (hidden), gift flag.
struct LineGrid {
  QWidget window;
  TqvGridView* view;
  LineGrid() {
    auto* layout = new QVBoxLayout(&window);
    view = new TqvGridView;
    view->setObjectName(QStringLiteral("GTVList"));
    layout->addWidget(view);
    auto add = [&](const char* name, const char* caption, int width) {
      TqvGridColumn* c = view->CreateColumn(QString::fromLatin1(name));
      c->SetCaption(QString::fromUtf8(caption));
      c->SetWidth(width);
      return c;
    };
    add("R_FSID", "行号", 40)->Tag = 16;
    add("R_FProductName", "商品名称", 150)->SetEditorKind(TqvEditorKind::Button);
    add("R_FUnitName", "单位", 60)->Tag = 16;
    for (const char* name : {"R_FNumber", "R_FPrice", "R_FAmount"}) {
      TqvGridColumn* c = add(name, name == QLatin1String("R_FNumber") ? "数量" : (name == QLatin1String("R_FPrice") ? "单价" : "金额"), 90);
      c->SetEditorKind(TqvEditorKind::Currency);
      c->SetValueType(TqvValueType::Currency);
      SetColumnFormat(c, 2, QStringLiteral(",0.00;-,0.00"));
    }
    view->ColumnByName(QStringLiteral("R_FAmount"))->SetVisible(false);
    TqvGridColumn* gift = add("R_FIsPresent", "赠品", 50);
    gift->SetValueType(TqvValueType::Boolean);
    gift->SetEditorKind(TqvEditorKind::CheckBox);
    InitGridRows(view, gift->Index(), 3);
    window.resize(700, 300);
    window.show();
    QApplication::setActiveWindow(&window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  TqvGridDataController* dc() { return view->DataController(); }
};
}  // namespace

TEST(GridView, ColumnsFoundByNameWithCaptionsWidthsOrderAndVisibility) {
  LineGrid g;
  TqvGridView* v = g.view;
  EXPECT_EQ(GridColumnIndex(v, QStringLiteral("R_FPrice")), 4);
  EXPECT_EQ(GridItemIndex(v, QStringLiteral("R_Nothing")), -1);
  EXPECT_EQ(GridColumnByName(v, QStringLiteral("R_FUnitName"))->Caption(), QStringLiteral("单位"));
  EXPECT_EQ(v->Header()->sectionSize(1), 150);
  EXPECT_TRUE(v->Header()->isSectionHidden(5));
  EXPECT_EQ(VisibleColumnIndex(v, QStringLiteral("R_FAmount")), -1);
  EXPECT_EQ(VisibleColumnIndex(v, QStringLiteral("R_FIsPresent")), 5);
  // Moving a column changes what is shown where, not its item index; moves and resizes are
  // announced (a document window saves its layout then).
  QSignalSpy moved(v, &TqvGridView::ColumnPosChanged);
  QSignalSpy resized(v, &TqvGridView::ColumnSizeChanged);
  v->ColumnByName(QStringLiteral("R_FPrice"))->SetPosition(1);
  v->Header()->resizeSection(1, 180);
  ASSERT_EQ(moved.size(), 1);
  EXPECT_EQ(moved[0][0].value<TqvGridColumn*>()->Name(), QStringLiteral("R_FPrice"));
  ASSERT_EQ(resized.size(), 1);
  EXPECT_EQ(v->ColumnByName(QStringLiteral("R_FProductName"))->Width(), 180);
  EXPECT_EQ(VisibleColumnIndex(v, QStringLiteral("R_FPrice")), 1);
  EXPECT_EQ(GridColumnIndex(v, QStringLiteral("R_FPrice")), 4);
  EXPECT_EQ(v->Header()->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("单价"));
  // Read-only columns (tag bit 4) are neither editable nor focusable after the rows are laid out.
  EXPECT_FALSE(v->ColumnByName(QStringLiteral("R_FUnitName"))->Editable());
  EXPECT_FALSE(v->ColumnByName(QStringLiteral("R_FUnitName"))->Focusable());
  EXPECT_TRUE(v->ColumnByName(QStringLiteral("R_FNumber"))->Editable());
  // Rows are numbered in column 0 and the gift flag starts at 0.
  EXPECT_EQ(g.dc()->Values(2, 0).toInt(), 3);
  EXPECT_EQ(g.dc()->Value(1, QStringLiteral("R_FIsPresent")).toInt(), 0);
}

TEST(GridView, TypingAndEnterMoveThroughTheFocusableCellsAndRaiseEditValueChanged) {
  LineGrid g;
  QSignalSpy changed(g.view, &TqvGridView::EditValueChanged);
  g.view->setFocus();
  g.view->SetFocusedCell(0, g.view->ColumnByName(QStringLiteral("R_FProductName")));
  typeText(QStringLiteral("螺丝钉"));
  pressEnter();
  // The unit column is read-only: Enter skips it to the quantity.
  EXPECT_EQ(g.view->FocusedColumn()->Name(), QStringLiteral("R_FNumber"));
  typeText(QStringLiteral("12.5"));
  pressEnter();
  EXPECT_EQ(g.view->FocusedColumn()->Name(), QStringLiteral("R_FPrice"));
  typeText(QStringLiteral("3.06"));
  pressEnter();
  // The hidden amount column is skipped too; then the gift check box, then the next row.
  EXPECT_EQ(g.view->FocusedColumn()->Name(), QStringLiteral("R_FIsPresent"));
  pressEnter();
  EXPECT_EQ(g.view->FocusedRecordIndex(), 1);
  EXPECT_EQ(g.view->FocusedColumn()->Name(), QStringLiteral("R_FProductName"));

  EXPECT_EQ(g.dc()->Value(0, QStringLiteral("R_FProductName")).toString(), QStringLiteral("螺丝钉"));
  EXPECT_EQ(g.dc()->Value(0, QStringLiteral("R_FNumber")).toString(), QStringLiteral("12.5"));
  EXPECT_EQ(g.dc()->Value(0, QStringLiteral("R_FPrice")).toString(), QStringLiteral("3.06"));
  ASSERT_EQ(changed.size(), 3);
  EXPECT_EQ(changed[1][0].toInt(), 0);
  EXPECT_EQ(changed[1][1].value<TqvGridColumn*>()->Name(), QStringLiteral("R_FNumber"));
  // Cells show their display format.
  g.dc()->SetValue(1, QStringLiteral("R_FPrice"), QStringLiteral("1234.5"));
  const QModelIndex price = g.view->Table()->model()->index(1, 4);
  EXPECT_EQ(price.data(Qt::DisplayRole).toString(), QStringLiteral("1,234.50"));
}

TEST(GridView, EnterInsideTheGridOfABaseFormStaysInTheGrid) {
  TFBaseForm form;
  auto* layout = new QVBoxLayout(&form);
  auto* before = new QLineEdit;
  auto* view = new TqvGridView;
  auto* after = new QLineEdit;
  layout->addWidget(before);
  layout->addWidget(view);
  layout->addWidget(after);
  for (const char* name : {"R_FSID", "R_FName", "R_FNote"}) view->CreateColumn(QString::fromLatin1(name));
  InitGridRows(view, 0, 2);
  form.show();
  QApplication::setActiveWindow(&form);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  view->setFocus();
  view->SetFocusedCell(0, view->ColumnByName(QStringLiteral("R_FName")));
  QApplication::processEvents();
  pressEnter();
  EXPECT_TRUE(view->isAncestorOf(QApplication::focusWidget()));
  EXPECT_EQ(view->FocusedColumn()->Name(), QStringLiteral("R_FNote"));
  // In an editor too: the value is taken and the cursor moves on.
  view->SetFocusedCell(1, view->ColumnByName(QStringLiteral("R_FName")));
  typeText(QStringLiteral("abc"));
  pressEnter();
  EXPECT_TRUE(view->isAncestorOf(QApplication::focusWidget()));
  EXPECT_EQ(view->DataController()->Value(1, QStringLiteral("R_FName")).toString(), QStringLiteral("abc"));
  // Outside the grid the form still moves the focus on.
  before->setFocus();
  QApplication::processEvents();
  pressEnter();
  EXPECT_TRUE(view->isAncestorOf(QApplication::focusWidget()));
}

TEST(GridView, AnOpenEditorsValueIsPostedBeforeTheCellsAreRead) {
  LineGrid g;
  g.view->setFocus();
  g.view->SetFocusedCell(0, g.view->ColumnByName(QStringLiteral("R_FNumber")));
  typeText(QStringLiteral("7"));
  ASSERT_TRUE(g.view->IsEditing());
  EXPECT_TRUE(g.dc()->Value(0, QStringLiteral("R_FNumber")).isNull());
  g.view->PostEditor();
  EXPECT_EQ(g.dc()->Value(0, QStringLiteral("R_FNumber")).toString(), QStringLiteral("7"));
  EXPECT_TRUE(g.view->IsEditing());
  typeText(QStringLiteral("5"));
  g.view->HideEditor();
  EXPECT_FALSE(g.view->IsEditing());
  EXPECT_EQ(g.dc()->Value(0, QStringLiteral("R_FNumber")).toString(), QStringLiteral("75"));
}

// A number cell's editor takes the whole value as a header box does: typing over a cell, or into
// the editor a double click opened, replaces what the cell held.
TEST(GridView, TypingIntoANumberCellReplacesItsValue) {
  LineGrid g;
  TqvGridColumn* price = g.view->ColumnByName(QStringLiteral("R_FPrice"));
  for (int r : {0, 1}) g.dc()->SetValue(r, QStringLiteral("R_FPrice"), QStringLiteral("1"));
  g.view->setFocus();
  g.view->SetFocusedCell(0, price);
  typeText(QStringLiteral("12.5"));
  pressEnter();
  EXPECT_EQ(g.dc()->Value(0, QStringLiteral("R_FPrice")).toString(), QStringLiteral("12.5"));

  QTableView* table = g.view->Table();
  const QRect cell = table->visualRect(table->model()->index(1, price->Index()));
  // A double click as the window system delivers it: press, release, double click, release.
  QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
  QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
  QTest::mouseRelease(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
  ASSERT_TRUE(g.view->IsEditing());
  typeText(QStringLiteral("12.5"));
  pressEnter();
  EXPECT_EQ(g.dc()->Value(1, QStringLiteral("R_FPrice")).toString(), QStringLiteral("12.5"));
}

// A key typed over a filled text cell starts its value afresh, whatever the editor (plain text,
// with a button, a drop-down that takes free text); F2 opens the editor on the value as it is, the
// cursor after it, so that the typed text is added.
TEST(GridView, TypingOverATextCellReplacesItsValueAndF2EditsItInPlace) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* view = new TqvGridView;
  layout->addWidget(view);
  const std::pair<const char*, TqvEditorKind> kinds[] = {
      {"R_FNote", TqvEditorKind::Text}, {"R_FProductName", TqvEditorKind::Button}, {"R_FNoteName", TqvEditorKind::Combo}};
  for (const auto& [name, kind] : kinds) {
    TqvGridColumn* c = view->CreateColumn(QLatin1String(name));
    c->SetEditorKind(kind);
    c->SetWidth(120);
  }
  view->ColumnByName(QStringLiteral("R_FNoteName"))->SetComboItems({QStringLiteral("收到货款"), QStringLiteral("提现")});
  InitGridRows(view, -1, 2);
  window.resize(500, 200);
  window.show();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  TqvGridDataController* dc = view->DataController();
  for (const auto& [name, kind] : kinds) {
    const QString column = QLatin1String(name);
    for (int r : {0, 1}) dc->SetValue(r, column, QStringLiteral("旧值"));
    view->setFocus();
    view->SetFocusedCell(0, view->ColumnByName(column));
    typeText(QStringLiteral("新"));
    pressEnter();
    EXPECT_EQ(dc->Value(0, column).toString(), QStringLiteral("新")) << name;

    view->SetFocusedCell(1, view->ColumnByName(column));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    ASSERT_TRUE(view->IsEditing()) << name;
    typeText(QStringLiteral("新"));
    pressEnter();
    EXPECT_EQ(dc->Value(1, column).toString(), QStringLiteral("旧值新")) << name;
  }
}

// A whole-number column edited with the money editor keeps what the user sees: a fraction is
// not accepted, instead of the cell silently becoming 0.
TEST(GridView, AWholeNumberColumnStoresWhatItsEditorShows) {
  LineGrid g;
  TqvGridColumn* number = g.view->ColumnByName(QStringLiteral("R_FNumber"));
  number->SetValueType(TqvValueType::Integer);
  g.view->setFocus();
  g.view->SetFocusedCell(0, number);
  typeText(QStringLiteral("12.5"));
  ASSERT_TRUE(g.view->IsEditing());
  auto* editor = qobject_cast<TqvCurrencyEdit*>(QApplication::focusWidget());
  ASSERT_NE(editor, nullptr);
  const QString shown = editor->text();
  g.view->PostEditor();
  const QVariant stored = g.dc()->Value(0, QStringLiteral("R_FNumber"));
  EXPECT_EQ(stored.toString(), shown);
  EXPECT_NE(stored.toLongLong(), 0);
  // A money column of the same grid still takes its two decimals.
  g.view->HideEditor();
  g.view->SetFocusedCell(0, g.view->ColumnByName(QStringLiteral("R_FPrice")));
  typeText(QStringLiteral("12.5"));
  g.view->PostEditor();
  EXPECT_EQ(g.dc()->Value(0, QStringLiteral("R_FPrice")).toString(), QStringLiteral("12.5"));
}

TEST(GridView, FooterSumsExactlyAndCountsInItsFormats) {
  TqvGridView view;
  TqvGridColumn* name = view.CreateColumn(QStringLiteral("FName"));
  TqvGridColumn* amount = view.CreateColumn(QStringLiteral("FAmount"));
  amount->SetValueType(TqvValueType::Currency);
  TqvGridDataController* dc = view.DataController();
  // Amounts as DECIMAL columns read (text with six decimals), large enough that a double sum
  // would lose the cents.
  const char* amounts[] = {"90071992547409.910000", "90071992547409.910000", "90071992547409.910000", "0.010000",
                           nullptr};
  dc->SetRecordCount(5);
  for (int r = 0; r < 5; ++r) {
    dc->SetValues(r, name->Index(), r < 4 ? QVariant(QStringLiteral("客户%1").arg(r)) : QVariant());
    dc->SetValues(r, amount->Index(), amounts[r] ? QVariant(QString::fromLatin1(amounts[r])) : QVariant());
  }
  SetGridSummary(&view, QStringLiteral("FName,FAmount"), QStringLiteral("2,1"));
  EXPECT_EQ(view.FooterSummaryValue(1), TqvDecimal::fromString(QStringLiteral("270215977642229.74")));
  EXPECT_EQ(view.FooterSummaryText(1), QStringLiteral("270,215,977,642,229.74"));
  EXPECT_EQ(view.FooterSummaryText(0), QStringLiteral("合计: 4 行"));
  EXPECT_EQ(view.FooterTextOf(amount), QStringLiteral("270,215,977,642,229.74"));
  // The footer follows the cells.
  dc->SetValues(3, amount->Index(), QStringLiteral("-0.75"));
  EXPECT_EQ(view.FooterSummaryText(1), QStringLiteral("270,215,977,642,228.98"));
  dc->DeleteRecord(0);
  EXPECT_EQ(view.FooterSummaryText(0), QStringLiteral("合计: 3 行"));
  EXPECT_TRUE(view.FooterVisible() || !view.isVisible());
}

TEST(GridView, CheckBoxCellsWriteTheirValuesAndValidationCanRefuse) {
  LineGrid g;
  TqvGridView* v = g.view;
  TqvGridColumn* gift = v->ColumnByName(QStringLiteral("R_FIsPresent"));
  QAbstractItemModel* model = v->Table()->model();
  const QModelIndex cell = model->index(0, gift->Index());
  ASSERT_TRUE(model->flags(cell) & Qt::ItemIsUserCheckable);
  EXPECT_TRUE(model->setData(cell, Qt::Checked, Qt::CheckStateRole));
  EXPECT_EQ(g.dc()->Values(0, gift->Index()), QVariant(true));
  EXPECT_EQ(model->data(cell, Qt::CheckStateRole).toInt(), int(Qt::Checked));
  ClearGridChecks(v, -1);
  EXPECT_EQ(g.dc()->Values(0, gift->Index()), QVariant(false));

  TqvGridColumn* number = v->ColumnByName(QStringLiteral("R_FNumber"));
  number->OnValidate = [](int, QVariant& value, QString& errorText, bool& error) {
    if (value.toString().startsWith(QLatin1Char('-'))) {
      error = true;
      errorText = QStringLiteral("数量不能为负数");
    }
  };
  TqvDialogScript dialogs;
  EXPECT_FALSE(model->setData(model->index(0, number->Index()), QStringLiteral("-3"), Qt::EditRole));
  EXPECT_EQ(dialogs.LastText(), QStringLiteral("数量不能为负数"));
  EXPECT_TRUE(g.dc()->Values(0, number->Index()).isNull());
  EXPECT_TRUE(model->setData(model->index(0, number->Index()), QStringLiteral("3"), Qt::EditRole));
  // Read-only columns refuse edits.
  EXPECT_FALSE(model->setData(model->index(0, 2), QStringLiteral("箱"), Qt::EditRole));
  // A list that is not editable refuses every cell.
  v->SetEditing(false);
  EXPECT_FALSE(model->flags(model->index(0, number->Index())) & Qt::ItemIsEditable);
}

TEST(GridView, RowsInsertedAndDeletedAreRenumbered) {
  LineGrid g;
  g.dc()->SetValue(1, QStringLiteral("R_FProductName"), QStringLiteral("B"));
  g.dc()->InsertRecord(1);
  RenumberGridRows(g.view);
  ASSERT_EQ(g.dc()->RecordCount(), 4);
  EXPECT_EQ(g.dc()->Value(2, QStringLiteral("R_FProductName")).toString(), QStringLiteral("B"));
  EXPECT_EQ(g.dc()->Values(3, 0).toInt(), 4);
  g.dc()->DeleteRecord(0);
  RenumberGridRows(g.view);
  EXPECT_EQ(g.dc()->Values(0, 0).toInt(), 1);
  EXPECT_EQ(g.dc()->Value(1, QStringLiteral("R_FProductName")).toString(), QStringLiteral("B"));
  EXPECT_EQ(g.dc()->AppendRecord(), 3);
}

// Draws a banded grid with Chinese captions and a footer; the picture lands in the program
// folder (grid.png) for a person to look at.
TEST(GridView, BandedHeaderFooterAndChineseCaptionsDraw) {
  TFBaseForm form;  // the form font: Chinese glyphs
  auto* layout = new QVBoxLayout(&form);
  auto* view = new TqvGridView;
  layout->addWidget(view);
  const int opening = view->AddBand(QStringLiteral("期初余额"));
  const int current = view->AddBand(QStringLiteral("本期发生"));
  SetGridColumns(view, QStringLiteral("FNo,FName,FDebit,FCredit,FInDebit,FInCredit"),
                 QStringLiteral("科目代码,科目名称,借方,贷方,借方,贷方"), QStringLiteral("80,150,100,100,100,100"),
                 QStringLiteral("1,1,1,1,1,1"), QStringLiteral(",,7,7,7,7"));
  view->Column(2)->SetBandIndex(opening);
  view->Column(3)->SetBandIndex(opening);
  view->Column(4)->SetBandIndex(current);
  view->Column(5)->SetBandIndex(current);
  TqvGridDataController* dc = view->DataController();
  const QStringList names = {QStringLiteral("库存现金"), QStringLiteral("银行存款"), QStringLiteral("应收账款")};
  for (int r = 0; r < names.size(); ++r) {
    dc->AppendRecord();
    dc->SetValues(r, 0, QStringLiteral("100%1").arg(r + 1));
    dc->SetValues(r, 1, names[r]);
    dc->SetValues(r, 2, QString::number(r + 1) + QStringLiteral("234.5"));
    dc->SetValues(r, 4, QStringLiteral("-") + QString::number(r + 2) + QStringLiteral("000"));
  }
  SetGridSummary(view, QStringLiteral("FName,FDebit,FInDebit"), QStringLiteral("2,1,1"));
  EXPECT_EQ(view->BandCount(), 2);
  EXPECT_EQ(view->FooterSummaryText(1), QStringLiteral("6,703.50"));
  EXPECT_EQ(view->FooterSummaryText(2), QStringLiteral("-9,000.00"));
  form.resize(720, 220);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  const QImage image = form.grab().toImage();
  ASSERT_FALSE(image.isNull());
  QDir().mkpath(qvProgramFolder());
  EXPECT_TRUE(image.save(qvProgramPath(QStringLiteral("grid.png"))));
  // Something dark was drawn in the band row (band captions), not just the background.
  const QPoint bandRow = view->mapTo(&form, QPoint(0, 0));
  int dark = 0;
  for (int x = 0; x < view->width(); ++x)
    for (int y = bandRow.y(); y < bandRow.y() + 20; ++y)
      if (qGray(image.pixel(bandRow.x() + x, y)) < 100) ++dark;
  EXPECT_GT(dark, 20);
}

// One hook colours rows and cells: a gift line blue across the row, a negative quantity's cell
// shaded; the model answers the colours and repaints the whole row when a value recolours it.
TEST(GridView, CellColourHookColoursRowsAndCellsAndFollowsTheValues) {
  TqvGridView view;
  TqvGridColumn* number = view.CreateColumn(QStringLiteral("R_FNumber"));
  TqvGridColumn* gift = view.CreateColumn(QStringLiteral("R_FIsPresent"));
  TqvGridDataController* dc = view.DataController();
  dc->SetRecordCount(3);
  dc->SetValues(0, number->Index(), 2);
  dc->SetValues(1, number->Index(), -1);
  dc->SetValues(2, gift->Index(), 1);
  QAbstractItemModel* model = view.Table()->model();
  auto colour = [&](int row, int column, int role) { return model->data(model->index(row, column), role); };
  EXPECT_FALSE(colour(2, 0, Qt::ForegroundRole).isValid());  // no hook: the grid's own colours

  const QColor blue(0, 0, 255), shade(0xF0, 0xF0, 0xF0);
  QList<int> askedRecords;
  view.SetCellColours([&](int record, const TqvGridColumn* column) {
    askedRecords << record;
    TqvCellColours c;
    if (dc->Values(record, gift->Index()).toInt() == 1) c.Foreground = blue;
    if (column == number && dc->Values(record, number->Index()).toDouble() < 0) c.Background = shade;
    return c;
  });
  struct Case {
    int row, column, role;
    QVariant expected;  // a brush colour, or invalid for the grid's own
  };
  const Case cases[] = {
      {2, 0, Qt::ForegroundRole, blue}, {2, 1, Qt::ForegroundRole, blue}, {2, 0, Qt::BackgroundRole, {}},
      {1, 0, Qt::BackgroundRole, shade}, {1, 1, Qt::BackgroundRole, {}}, {0, 0, Qt::ForegroundRole, {}},
      {0, 0, Qt::BackgroundRole, {}},
  };
  for (const Case& c : cases) {
    const QVariant v = colour(c.row, c.column, c.role);
    SCOPED_TRACE(c.row * 10 + c.column);
    if (!c.expected.isValid()) {
      EXPECT_FALSE(v.isValid());
    } else {
      ASSERT_TRUE(v.canConvert<QBrush>());
      EXPECT_EQ(v.value<QBrush>().color(), c.expected.value<QColor>());
    }
  }
  EXPECT_FALSE(askedRecords.isEmpty());

  // Ticking the gift flag of row 0 announces the whole row, so the quantity cell turns blue too.
  QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
  dc->SetValues(0, gift->Index(), 1);
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed[0][0].toModelIndex().column(), 0);
  EXPECT_EQ(changed[0][1].toModelIndex().column(), 1);
  EXPECT_EQ(colour(0, 0, Qt::ForegroundRole).value<QBrush>().color(), blue);

  // An empty hook restores the grid's colours.
  view.SetCellColours({});
  EXPECT_FALSE(colour(2, 0, Qt::ForegroundRole).isValid());
}
