// A numbered document built from its kind's described layout: the header boxes and their pick
// lists, the extra grid columns and the toolbar button, and the save of the header and of the
// document's own line columns in the order the layout gives.
#include "controls/qvComboHelpers.h"
#include "controls/qvEditors.h"
#include "controls/qvGridDataController.h"
#include "controls/qvGridHelpers.h"
#include "controls/qvGridView.h"
#include "values/qvVariantHelpers.h"
#include "catalogue/qvBillKinds.h"
#include "qvCodeRecords.h"
#include "qvConnection.h"
#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "qvFBaseForm_BillBase_BillNo.h"
#include "qvFBaseForm_SelectForm.h"
#include "qvExceptionGuard.h"
#include "qvTextLog.h"

#include <QDateTime>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLabel>
#include <QLayout>
#include <QToolButton>
#include <functional>
#include <stdexcept>

namespace {
// The minimum width is set on header grid editors only, and the fixed height on memos among them;
// boxes in the bottom bar keep their natural size.
constexpr int kHeaderBoxMinWidth = 150;
constexpr int kHeaderMemoHeight = 60;

// A Hidden box still gets a real text editor, so a value without a visible field can be written
// with SetHeaderText and read back with HeaderText like any other.
QWidget* makeEditor(TqvBoxEditor kind, QWidget* parent) {
  switch (kind) {
    case TqvBoxEditor::Combo: return new TqvComboBox(parent);
    case TqvBoxEditor::Date: return new TqvDateEdit(parent);
    case TqvBoxEditor::Number: return new TqvCurrencyEdit(parent);
    case TqvBoxEditor::Memo: return new TqvMemo(parent);
    case TqvBoxEditor::Text:
    case TqvBoxEditor::Hidden: break;
  }
  return new TqvTextEdit(parent);
}

// Hands a header box's events to its window.
class TqvBoxEvents : public QObject {
public:
  // The filter's life is tied to its parent. The bool from the handler becomes the eventFilter
  // result, so true stops the event before the box sees it and false lets it through.
  TqvBoxEvents(QObject* parent, std::function<bool(QEvent*)> handle) : QObject(parent), m_handle(std::move(handle)) {}
  bool eventFilter(QObject*, QEvent* event) override { return m_handle(event); }

private:
  std::function<bool(QEvent*)> m_handle;
};

// Reads any header editor as text, with an empty string for a missing widget, an empty number or a
// blank date. The save relies on this to tell "nothing entered" from a value: a number box holding
// 0 is not null and so does not read as empty.
QString editorText(const QWidget* w) {
  if (!w) return {};
  if (auto* e = qobject_cast<const TqvComboBox*>(w)) return e->currentText().trimmed();
  if (auto* e = qobject_cast<const TqvMemo*>(w)) return e->toPlainText().trimmed();
  if (auto* e = qobject_cast<const TqvCurrencyEdit*>(w)) return e->IsNull() ? QString() : e->Value().toShortString();
  if (auto* e = qobject_cast<const TqvDateEdit*>(w)) return e->IsBlank() ? QString() : e->Text();
  if (auto* e = qobject_cast<const TqvTextEdit*>(w)) return e->text().trimmed();
  return {};
}
}  // namespace

// Turns a cell or box value into a record key, where 0 means no key. " 12 " gives 12, while a
// blank, "-3", "12a" or a number too large for an int all give 0, so a caller needs only one test.
int ParseKey(const QVariant& value) {
  bool ok = false;
  const int key = VarIsBlank(value) ? 0 : value.toString().trimmed().toInt(&ok);
  return ok && key > 0 ? key : 0;
}

// Null for a kind that has no described layout, which is why the methods that use it test it
// first.
const TqvDocumentLayout* TFBaseForm_BillBase_BillNo::Layout() const { return BillKind(FBillTypeID).layout; }

// Editors are found by object name, "edt_" plus the column, so BuildLayout must name each editor
// before anything here can reach it. The answer is null when the window has no such box.
QWidget* TFBaseForm_BillBase_BillNo::HeaderBox(const QString& column) const {
  return findChild<QWidget*>(QStringLiteral("edt_") + column);
}

QString TFBaseForm_BillBase_BillNo::HeaderText(const QString& column) const { return editorText(HeaderBox(column)); }

// A currency editor gives its decimal directly, without a detour through the displayed text; any
// other editor has its text parsed.
TqvDecimal TFBaseForm_BillBase_BillNo::HeaderNumber(const QString& column) const {
  auto* e = qobject_cast<TqvCurrencyEdit*>(HeaderBox(column));
  return e ? e->Value() : TqvDecimal::fromString(HeaderText(column));
}

// Blank text sets a number box to null rather than to zero, so that it reads back as empty. With
// no box for the column every cast yields null and the call does nothing.
void TFBaseForm_BillBase_BillNo::SetHeaderText(const QString& column, const QString& text) {
  QWidget* w = HeaderBox(column);
  if (auto* e = qobject_cast<TqvComboBox*>(w)) e->SetText(text);
  else if (auto* e = qobject_cast<TqvMemo*>(w)) e->setPlainText(text);
  else if (auto* e = qobject_cast<TqvCurrencyEdit*>(w)) {
    if (text.trimmed().isEmpty()) e->SetNull();
    else e->SetValue(TqvDecimal::fromString(text));
  } else if (auto* e = qobject_cast<TqvTextEdit*>(w))
    e->setText(text);
}

TqvGridColumn* TFBaseForm_BillBase_BillNo::LineColumn(const QString& column) const {
  return GTVList->ColumnByName(QStringLiteral("R_") + column);
}

// The answer -1 means the field is not a number with fixed places. Callers must test for >= 0,
// since 0 is a valid setting that rounds to whole units.
int TFBaseForm_BillBase_BillNo::NumberDecimals(TqvNumberClass number) const {
  switch (number) {
    case TqvNumberClass::Quantity: return FNumberDecimalPlaces;
    case TqvNumberClass::Price: return FPriceDecimalPlaces;
    case TqvNumberClass::Amount: return FAmountDecimalPlaces;
    case TqvNumberClass::None: break;
  }
  return -1;
}

// Runs once per window, as a second pass would add the connections, columns and pick button again.
// It has to come before ApplyLayoutColumns and SaveLayoutRow, which use the line columns without
// testing for null. The signal handlers keep pointers to the layout's boxes, so the layout must
// outlive the window and its box list must not change.
void TFBaseForm_BillBase_BillNo::BuildLayout() {
  const TqvDocumentLayout* layout = Layout();
  if (!layout || FLayoutBuilt) return;
  FLayoutBuilt = true;
  auto* grid = static_cast<QGridLayout*>(HeaderFields->layout());
  for (const TqvHeaderBox& box : layout->boxes) {
    QWidget* editor = HeaderBox(box.column);  // the base's own (the settlement account) is reused
    const bool own = editor == nullptr;
    QWidget* parent = box.inBottomBar ? Panel2 : HeaderFields;
    if (own) editor = makeEditor(box.editor, parent);
    editor->setObjectName(QStringLiteral("edt_") + box.column);
    // The flags are added to the bits already in the tag, so a reused editor keeps what the base
    // had set on it.
    int tag = ControlTag(editor);
    if (box.required) tag |= 1 << qvEditorTag::Required;
    if (box.readOnly) tag |= 1 << qvEditorTag::ReadOnly;
    editor->setProperty("Tag", tag);
    if (auto* combo = qobject_cast<TqvComboBox*>(editor)) {
      // This must come before the event filters are installed, because a combo box has no line
      // edit until it is editable.
      combo->setEditable(true);
      // Typing narrows the list (not while the window initialises); closing the list or leaving
      // the box offers all again. The close refills once the clicked item has been taken.
      const TqvHeaderBox* listed = &box;
      // FFilteringBox is set while narrowBox and refillBox change the combo themselves; without
      // the test, text changed by the filter would start another filter run.
      connect(combo, &QComboBox::editTextChanged, this, [this, listed](const QString& text) {
        if (!InitType && !FFilteringBox) narrowBox(*listed, text);
      });
      connect(combo, &TqvComboBox::Exited, this, [this, listed] { refillBox(*listed); });
      connect(combo, &TqvComboBox::CloseUp, this, [this, listed] { refillBox(*listed); }, Qt::QueuedConnection);
      if (box.pickType || !box.enterTarget.isEmpty()) {
        const TqvHeaderBox* described = &box;
        auto* events = new TqvBoxEvents(combo, [this, described](QEvent* e) { return HeaderBoxEvent(*described, e); });
        combo->installEventFilter(events);
        // Mouse events on the text go to the inner line edit and not to the combo, so a filter on
        // the combo alone would miss a double click there.
        if (combo->lineEdit()) combo->lineEdit()->installEventFilter(events);
      }
    }
    // Hidden boxes take no label and no grid slot, so they leave no gap between the visible ones.
    if (box.editor == TqvBoxEditor::Hidden) {
      editor->setVisible(false);
    } else if (own) {
      auto* label = new QLabel(box.caption, parent);
      label->setObjectName(QStringLiteral("lbl_") + box.column);
      if (box.inBottomBar) {
        Panel2->layout()->addWidget(label);
        Panel2->layout()->addWidget(editor);
      } else {
        // Three label and editor pairs fill each grid row. Slot 4, for example, goes to row 1,
        // with its label in column 2 and its editor in column 3.
        const int slot = FLayoutSlots++;
        grid->addWidget(label, slot / 3, (slot % 3) * 2);
        grid->addWidget(editor, slot / 3, (slot % 3) * 2 + 1);
        // The three editor columns share the width alike, each wide enough for a name; a memo
        // keeps to a few lines and leaves the height to the lines grid.
        grid->setColumnStretch((slot % 3) * 2 + 1, 1);
        editor->setMinimumWidth(kHeaderBoxMinWidth);
        if (box.editor == TqvBoxEditor::Memo) editor->setFixedHeight(kHeaderMemoHeight);
      }
    } else if (auto* label = findChild<QLabel*>(QStringLiteral("lbl_") + box.column)) {
      label->setText(box.caption);
    }
    if (box.readOnly) editor->setEnabled(false);
    if (own) AttachEditor(editor);
  }
  // The settlement account belongs to the base window and exists for every kind, so a layout that
  // does not list it has to hide it.
  if (!layout->Box(QStringLiteral("FCashName"))) {
    lbl_FCashName->setVisible(false);
    edt_FCashName->setVisible(false);
  }

  using V = TqvValueType;
  for (const TqvLineField& field : layout->lineFields) {
    TqvGridColumn* c = LineColumn(field.column);
    if (!c) {
      // A field with a number class becomes a Float column whatever its save rule is; otherwise an
      // Integer save gives an Integer column. The rest are String, including fields saved as a
      // record key, because the user sees and types the record's name. A column already in the
      // grid keeps its type.
      const V type = field.number != TqvNumberClass::None ? V::Float
                     : field.save == TqvLineSource::Integer ? V::Integer
                                                            : V::String;
      c = addColumn(qPrintable(QStringLiteral("R_") + field.column), field.caption, type);
    }
    c->SetCaption(field.caption);
  }
  // The captions count only as a pair, product number first and name second; a list of any other
  // length leaves both columns as they are.
  if (layout->productCaptions.size() == 2) {
    R_FProductNo->SetCaption(layout->productCaptions.at(0));
    R_FProductName->SetCaption(layout->productCaptions.at(1));
  }
  // Without a caption no button is made and btn_PickSource stays unset, which SetButtonState
  // allows for.
  if (!layout->pickButton.isEmpty()) {
    btn_PickSource = new QToolButton(AdvToolBar1);
    btn_PickSource->setObjectName(QStringLiteral("btn_PickSource"));
    btn_PickSource->setText(layout->pickButton);
    AdvToolBar1->layout()->addWidget(btn_PickSource);
    connect(btn_PickSource, &QToolButton::clicked, this, [this] { qvGuard([&] { actPickSourceExecute(); }); });
  }
}

// Sets visibility, editing and number formats. The hiding steps come after the field loop, so they
// win over what a field's own hidden flag asked for.
void TFBaseForm_BillBase_BillNo::ApplyLayoutColumns() {
  const TqvDocumentLayout* layout = Layout();
  if (!layout) return;
  for (const TqvLineField& field : layout->lineFields) {
    TqvGridColumn* c = LineColumn(field.column);
    c->SetVisible(!field.hidden);
    // Editing is only ever switched off here; a field that is not read-only keeps whatever setting
    // the column had.
    if (field.readOnly) c->SetEditable(false);
    const int decimals = NumberDecimals(field.number);
    if (decimals >= 0) {
      // The last branch can only mean Amount, because a field without a number class has -1
      // decimals and never gets here.
      const QString format = field.number == TqvNumberClass::Quantity ? FNumberDisplayFormat
                             : field.number == TqvNumberClass::Price  ? FPriceDisplayFormat
                                                                      : FAmountDisplayFormat;
      SetColumnFormat(c, decimals, format);
    }
  }
  for (TqvGridColumn* c : {R_FIsPresent, R_FDiscountRate, R_FDiscountPrice, R_FDiscountAmount, R_FTaxRate, R_FTaxPrice,
                           R_FTaxAmount, R_FTotalAmount, R_FBatchNo2, R_FBatchNo3, R_FWidth, R_FHeight, R_FLength,
                           R_FSquare})
    c->SetVisible(false);
  if (!BillKind(FBillTypeID).lineColumns.moreBatches || FBillTypeID == qvBillType::Protask)
    for (TqvGridColumn* c : {R_FBatchNo2, R_FBatchNo3}) c->SetVisible(false);
  // A name with no column in this grid is passed over.
  for (const QString& name : layout->hiddenColumns)
    if (TqvGridColumn* c = LineColumn(name)) c->SetVisible(false);
}

// Fills the combos that have a source of names: the product query for product boxes, the box's own
// statement for the others. It may be called again, since each call reloads the names but hooks up
// the drop-down only once.
void TFBaseForm_BillBase_BillNo::LoadLayoutLists() {
  const TqvDocumentLayout* layout = Layout();
  if (!layout) return;
  for (const TqvHeaderBox& box : layout->boxes) {
    auto* combo = qobject_cast<TqvComboBox*>(HeaderBox(box.column));
    if (!combo || (box.creates != TqvNamedRecord::Product && box.listStatement.isEmpty())) continue;
    LoadLayoutList(box, combo);
    // A record added in another window (the common module's lists, another workstation) is
    // offered the next time the list drops down, without reopening the document.
    if (box.listStatement.isEmpty() || FListsOnDropDown.contains(box.column)) continue;
    // Remembers that this box is connected. Without it, each further call would add a connection
    // and one drop-down would read the list several times.
    FListsOnDropDown.insert(box.column);
    const TqvHeaderBox* listed = &box;
    connect(combo, &TqvComboBox::DropDown, this, [this, listed] { reloadBoxList(*listed); });
  }
}

void TFBaseForm_BillBase_BillNo::reloadBoxList(const TqvHeaderBox& box) {
  auto* combo = qobject_cast<TqvComboBox*>(HeaderBox(box.column));
  const std::shared_ptr<TqvQuery> list = FBoxLists.value(box.column);
  if (!combo || !list || InitType) return;
  // A list the typed text narrowed stays narrowed, now over the records read afresh.
  const bool narrowed = FNarrowedBoxes.contains(box.column);
  // After a failed read the combo keeps the items it was already showing.
  if (OpenQuery(list.get(), box.listStatement) < 0) return;
  if (narrowed) narrowBox(box, combo->currentText());
  else refillBox(box);
}

void TFBaseForm_BillBase_BillNo::LoadLayoutList(const TqvHeaderBox& box, TqvComboBox* combo) {
  QStringList names;
  if (box.creates == TqvNamedRecord::Product) {
    for (int r = 0; r < qryProducts->RecordCount(); ++r)
      names << qryProducts->FieldValue(r, qryProducts->FieldIndex(QStringLiteral("FName"))).toString();
  } else {
    auto& list = FBoxLists[box.column];
    // The query is kept per box and not dropped after loading, because narrowBox, refillBox and
    // reloadBoxList all work from it. Product boxes filled from qryProducts get no entry, so those
    // three methods leave them alone.
    if (!list) list = std::make_shared<TqvQuery>(qvDMBase->UniConnection1);
    // A failed read leaves the items alone, but the query is already stored, so the next drop-down
    // can try again.
    if (OpenQuery(list.get(), box.listStatement) < 0) return;
    for (list->First(); !list->Eof(); list->Next()) names << list->FieldByName(QStringLiteral("FName")).AsString();
  }
  // The text is taken before the items are replaced and put back afterwards, so loading a list
  // does not change what the box shows.
  const QString shown = combo->currentText();
  combo->SetItems(names);
  combo->SetText(shown);
}

// ---- save ----

int TFBaseForm_BillBase_BillNo::SaveLayoutHeader(const TqvDocumentLayout& layout) {
  try {
    // The table name is placed into the statement as text, because a parameter cannot stand for a
    // table, so it has to be a plain identifier.
    if (!qvIsPlainIdentifier(FFormTableName)) throw std::runtime_error("header table");
    const bool isNew = FBillID == 0;
    const int id = isNew ? GetNextID(FFormTableName, QStringLiteral("FID")) : FBillID;
    if (id <= 0) throw std::runtime_error("no header key");
    TqvQuery q(qvDMBase->UniConnection1);
    q.SetSQL(QStringLiteral("select * from `%1` where FID = :id").arg(FFormTableName));
    q.SetParam(QStringLiteral("id"), id);
    q.Open();
    q.SetUpdateTable(FFormTableName, {QStringLiteral("FID")});
    // A key just drawn finds no row and is appended. An existing document whose row has gone is
    // also appended, under its old key.
    if (q.IsEmpty()) q.Append();
    else q.Edit();
    const bool fromSource = !HeaderText(QStringLiteral("FFromBillNo")).isEmpty();
    for (const TqvHeaderColumn& c : layout.headerColumns) {
      // Skipped columns are not written at all, so a document edited without a source number keeps
      // the values already stored in them.
      if (c.onlyWithSource && !fromSource) continue;
      const auto set = [&](const QVariant& v) { q.SetFieldValue(c.column, v); };
      const QString text = c.box.isEmpty() ? QString() : HeaderText(c.box);
      switch (c.source) {
        case TqvHeaderSource::Id: set(id); break;
        case TqvHeaderSource::TypeRow: set(FBillTableTypeID); break;
        // The biller and the creation time are written only with a new document, so saving it
        // again does not replace them.
        case TqvHeaderSource::NewBiller:
          if (isNew) set(qvDMBase->FUserID);
          break;
        case TqvHeaderSource::NewTime:
          if (isNew) set(QDateTime::currentDateTime());
          break;
        // Written on every save, for existing documents as well as new ones.
        case TqvHeaderSource::Unchecked: set(0); break;
        case TqvHeaderSource::BillNo: {
          // The number stored may differ from the one on screen: an untouched proposal is replaced
          // by a number drawn from the counter, and any other number is tested again under a lock.
          // An empty answer ends the save, and if the number was taken MakeBillNo has already put
          // the reason in FSaveFailure.
          const QString number = MakeBillNo(edt_FBillNo->text().trimmed());
          if (number.isEmpty()) throw std::runtime_error("bill number");
          set(number);
          break;
        }
        case TqvHeaderSource::BillDate: set(edt_FBillDate->Date()); break;
        case TqvHeaderSource::Text: set(text); break;
        case TqvHeaderSource::Number: set(QVariant::fromValue(HeaderNumber(c.box))); break;
        // A missing or blank date editor stores null, not a substitute date.
        case TqvHeaderSource::DateOrNull: {
          auto* e = qobject_cast<TqvDateEdit*>(HeaderBox(c.box));
          set(e && !e->IsBlank() ? QVariant(e->Date()) : QVariant());
          break;
        }
        case TqvHeaderSource::Integer: set(ParseKey(text)); break;
        case TqvHeaderSource::Record: {
          // The column names its box and the box says which kind of record to look up. If the
          // layout has no such box the key stays 0, and any text then fails the save.
          const TqvHeaderBox* box = layout.Box(c.box);
          const int key = box ? GetOrAddNamedRecord(box->creates, text) : 0;
          // Only a blank name stores 0; a name that could not be found or added fails the save.
          if (key <= 0 && !text.isEmpty()) throw std::runtime_error(qPrintable(c.column));
          set(key);
          break;
        }
        // One layout entry fills two columns, the product's key and FUnitID. A blank product name
        // stores 0 in both.
        case TqvHeaderSource::ProductUnit: {
          int unit = 0;
          const int product =
              text.isEmpty() ? 0 : GetOrAddProduct(QString(), text, HeaderText(QStringLiteral("FUnitName")), unit);
          // A typed unit the product lacks is named as the lines name theirs, not a failed header.
          if (product == kNotTheProductsUnit) {
            FSaveFailure = QStringLiteral("表头的单位不是该商品的计量单位");
            return -1;
          }
          if (product <= 0 && !text.isEmpty()) throw std::runtime_error("product");
          set(product);
          q.SetFieldValue(QStringLiteral("FUnitID"), unit);
          break;
        }
      }
    }
    // The row is posted once, after all columns are set, so any throw or early return above skips
    // the write.
    q.Post();
    return id;
  } catch (const std::exception& e) {
    WriteLogFile(QStringLiteral("[") + FBillCaption + QStringLiteral("] 保存表头失败：") + QString::fromUtf8(e.what()));
  } catch (...) {
    WriteLogFile(QStringLiteral("[") + FBillCaption + QStringLiteral("] 保存表头失败："));
  }
  return -1;
}

// Sets fields on the current record of qryList and does not post. The caller must already have
// that query in insert or edit mode on the record for this grid row, and must post it after a true
// result.
bool TFBaseForm_BillBase_BillNo::SaveLayoutRow(const TqvDocumentLayout& layout, int row) {
  try {
    for (const TqvLineField& field : layout.lineFields) {
      if (field.save == TqvLineSource::None) continue;
      TqvGridColumn* c = LineColumn(field.column);
      const QVariant v = FDC->Values(row, c->Index());
      // The grid column and the table column may differ, as when the line shows a name and the
      // table stores its key.
      const QString column = field.saveColumn.isEmpty() ? field.column : field.saveColumn;
      switch (field.save) {
        case TqvLineSource::None: break;
        case TqvLineSource::Number: {
          const TqvDecimal d = VarIsBlank(v) ? TqvDecimal() : TqvDecimal::fromVariant(v);
          const int decimals = NumberDecimals(field.number);
          // Stored values are rounded to the places set for their class: with two price places
          // 1.234 is stored as 1.23. A field without a class is stored as entered.
          qryList->SetFieldValue(column, QVariant::fromValue(decimals >= 0 ? d.rounded(decimals) : d));
          break;
        }
        case TqvLineSource::Integer: qryList->SetFieldValue(column, ParseKey(v)); break;
        case TqvLineSource::Text: qryList->SetFieldValue(column, VarToTrimStr(v)); break;
        case TqvLineSource::CostObject:
        case TqvLineSource::NamedRecord: {
          // A name typed into the line: its record is found, or added when there is none.
          const QString name = VarToTrimStr(v);
          // A cost object is looked up as a product whatever the field's creates says.
          const TqvNamedRecord kind = field.save == TqvLineSource::CostObject ? TqvNamedRecord::Product : field.creates;
          const int key = GetOrAddNamedRecord(kind, name);
          // A blank name stores 0, but a name with no usable key fails the row. The column and the
          // name go into the log so that the bad cell can be found.
          if (key <= 0 && !name.isEmpty()) throw std::runtime_error((column + QLatin1Char(' ') + name).toStdString());
          qryList->SetFieldValue(column, key);
          break;
        }
      }
    }
    return true;
  } catch (const std::exception& e) {
    WriteLogFile(QStringLiteral("[") + FBillCaption + QStringLiteral("] 保存明细扩展失败：") + QString::fromUtf8(e.what()));
  } catch (...) {
    WriteLogFile(QStringLiteral("[") + FBillCaption + QStringLiteral("] 保存明细扩展失败："));
  }
  return false;
}

// Without a layout there is nothing to write the header from, so the answer is the failure value
// -1.
int TFBaseForm_BillBase_BillNo::SaveFormData() {
  const TqvDocumentLayout* layout = Layout();
  return layout ? SaveLayoutHeader(*layout) : -1;
}

// Without a layout there are no extra columns to write, which counts as success, unlike the
// header.
bool TFBaseForm_BillBase_BillNo::SaveListRow(int, int row) {
  const TqvDocumentLayout* layout = Layout();
  return layout ? SaveLayoutRow(*layout, row) : true;
}

// The key is put into the text here, so the statements must be set again whenever FBillID changes.
void TFBaseForm_BillBase_BillNo::SetBillSQL() {
  const TqvDocumentLayout* layout = Layout();
  if (!layout) return TFBaseForm_BillBase::SetBillSQL();
  FSQLForm = layout->headerStatement.arg(FBillID);
  FSQLList = layout->lineStatement.arg(FBillID);
}

// A column missing from the grid reads as an invalid variant, the same as an empty cell to the
// blank tests.
QVariant TFBaseForm_BillBase_BillNo::Cell(int record, const QString& column) const {
  TqvGridColumn* c = LineColumn(column);
  return c ? FDC->Values(record, c->Index()) : QVariant();
}

// Writes to columns the grid lacks are dropped, so a rule may return its full set of results for
// any layout.
void TFBaseForm_BillBase_BillNo::ApplyCellWrites(int record, const TqvCellWrites& writes) {
  for (const auto& [column, value] : writes)
    if (TqvGridColumn* c = LineColumn(column)) FDC->SetValues(record, c->Index(), value);
}

// Recalculates the row after a cell is edited. The edited cell's content comes in through value,
// while the other inputs are read from the grid, so the rule works from what was just typed. On a
// row without a product the entry is cleared through value and nothing is calculated.
void TFBaseForm_BillBase_BillNo::RunProductionRule(TqvLineCell cell, int record, QVariant& value) {
  if (record < 0 || record >= FDC->RecordCount()) return;
  if (!hasProduct(record)) {
    value = QVariant();
    return;
  }
  const TqvLineSettings s = LineSettings();
  const QVariant quantity = Cell(record, QStringLiteral("FNumber"));
  const QVariant price = Cell(record, QStringLiteral("FPrice"));
  if (cell == TqvLineCell::N) ApplyCellWrites(record, ProductionQuantityTyped(value, price, s));
  else if (cell == TqvLineCell::P) ApplyCellWrites(record, ProductionPriceTyped(value, quantity, s));
  else if (cell == TqvLineCell::A) ApplyCellWrites(record, ProductionAmountTyped(value, quantity, price, s));
}

void TFBaseForm_BillBase_BillNo::WriteSourceRows(TqvQuery& source, const TqvFieldMap& fields) {
  // Writing starts at the focused row, or at the first when none is focused, and overwrites what
  // is there. With five rows and row index 3 focused, four source records fill rows 3 to 6, and
  // rows 5 and 6 are appended.
  int row = std::max(0, GTVList->FocusedRecordIndex());
  for (source.First(); !source.Eof(); source.Next(), ++row) {
    while (row >= FDC->RecordCount()) appendEmptyRow();
    for (const auto& [column, field] : fields)
      if (TqvGridColumn* c = LineColumn(column)) FDC->SetValues(row, c->Index(), source.FieldByName(field).Value());
  }
  RenumberGridRows(GTVList);
  SetModified();
}

// Fills only empty boxes of a new document, from the first source record, so nothing the user
// entered is replaced.
void TFBaseForm_BillBase_BillNo::DefaultHeaderFrom(TqvQuery& source, const TqvFieldMap& boxes) {
  if (FBillID != 0 || source.IsEmpty()) return;
  source.First();
  // InitType keeps the text changes from narrowing the pick lists. The earlier value is put back
  // instead of false, because the call may come while the window is still initialising.
  const bool wasInit = InitType;
  InitType = true;
  for (const auto& [box, field] : boxes)
    if (HeaderText(box).isEmpty()) SetHeaderText(box, source.FieldByName(field).AsString());
  InitType = wasInit;
}

// True means the event is used up; false leaves it to the box's normal handling. At status 3 every
// event is passed on, so neither picking nor the Enter jump works.
bool TFBaseForm_BillBase_BillNo::HeaderBoxEvent(const TqvHeaderBox& box, QEvent* event) {
  if (FBillStatusID == 3) return false;
  if (event->type() == QEvent::MouseButtonDblClick) {
    if (box.pickType) PickHeaderBox(box);
    return box.pickType != 0;
  }
  if (event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<QKeyEvent*>(event)->key();
  if (key == Qt::Key_F7 && box.pickType) {
    PickHeaderBox(box);
    return true;
  }
  if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
  // Enter in an empty box opens the picker only where the layout asks for it; in a filled box it
  // moves the focus to the target.
  if (HeaderText(box.column).isEmpty()) {
    if (!box.enterPicksWhenEmpty || !box.pickType) return false;
    PickHeaderBox(box);
    return true;
  }
  QWidget* next = box.enterTarget.isEmpty() ? nullptr : HeaderBox(box.enterTarget);
  // A target that is missing, or is the box itself, leaves Enter to its usual handling.
  if (!next || next == HeaderBox(box.column)) return false;
  next->setFocus();
  return true;
}

int TFBaseForm_BillBase_BillNo::PickHeaderBox(const TqvHeaderBox& box) {
  auto* combo = qobject_cast<TqvComboBox*>(HeaderBox(box.column));
  return combo && box.pickType ? PickComRecord(combo, box.pickType, QString()) : 0;
}

// The base sets its own buttons first. The pick button is touched only when checking is in use,
// and states other than 1 to 5 leave it as it was.
void TFBaseForm_BillBase_BillNo::SetButtonState(int state) {
  TFBaseForm_BillBase::SetButtonState(state);
  if (!btn_PickSource || !qvDMBase || !qvDMBase->FUseCheck) return;
  if (state == 1 || state == 2 || state == 4 || state == 5) btn_PickSource->setEnabled(true);
  else if (state == 3) btn_PickSource->setEnabled(false);
}

void TFBaseForm_BillBase_BillNo::narrowBox(const TqvHeaderBox& box, const QString& text) {
  auto* combo = qobject_cast<TqvComboBox*>(HeaderBox(box.column));
  const std::shared_ptr<TqvQuery> list = FBoxLists.value(box.column);
  if (!combo || !list) return;
  FFilteringBox = true;
  FilterComboBox(list.get(), combo, QStringLiteral("FName"), text, QStringLiteral("FCode"), QStringLiteral("FName"),
                 QStringLiteral("FNo"));
  FFilteringBox = false;
  // Recorded so that reloadBoxList can narrow the fresh records again instead of showing them all.
  FNarrowedBoxes.insert(box.column);
}

// Offers the whole list again from the query already open, without a new read, and keeps the text
// in the box.
void TFBaseForm_BillBase_BillNo::refillBox(const TqvHeaderBox& box) {
  auto* combo = qobject_cast<TqvComboBox*>(HeaderBox(box.column));
  const std::shared_ptr<TqvQuery> list = FBoxLists.value(box.column);
  if (!combo || !list || InitType) return;
  FNarrowedBoxes.remove(box.column);
  const QString shown = combo->currentText();
  FFilteringBox = true;
  FillComboBox(combo, QStringLiteral("FName"), list.get());
  combo->SetText(shown);
  FFilteringBox = false;
}

// Each pair is a line column followed by the source field that fills it, the form WriteSourceRows
// takes. The names differ in meaning for FFromBillNo, which receives the source document's own
// FBillNo.
TFBaseForm_BillBase_BillNo::TqvFieldMap TFBaseForm_BillBase_BillNo::PickedLineFields() {
  return {{"FProductID", "FproductID"},       {"FUnitID", "FUnitID"},
          {"FProductNo", "FProductNo"},       {"FProductName", "FProductName"},
          {"FUnitName", "FUnitName"},         {"FNumber", "FNumber"},
          {"FPrice", "FPrice"},               {"FAmount", "FAmount"},
          {"FFromBillTypeID", "FFromBillTypeID"}, {"FFromBillNo", "FBillNo"},
          {"FProductDefined1", "FProductDefined1"}, {"FProductDefined2", "FProductDefined2"},
          {"FProductDefined3", "FProductDefined3"}, {"FNote", "FNote"}};
}

// Parts that are not positive whole numbers are dropped, while order and repeats are kept: "12,,x,
// 7" gives 12 and 7.
QList<int> TFBaseForm_BillBase_BillNo::KeyList(const QString& text) {
  QList<int> ids;
  for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
    if (const int id = ParseKey(part)) ids << id;
  return ids;
}

// Looks up the key behind the name in the filter box, lets the user pick source documents and
// hands their keys to TakeSources. An empty result changes nothing.
void TFBaseForm_BillBase_BillNo::actPickSourceExecute() {
  const TqvDocumentLayout* layout = Layout();
  if (!layout || !layout->pickerKind || FBillStatusID == 3) return;
  // Holds a department key when the filter box is not a customer box. It stays 0 when the name is
  // blank, unknown or could not be read.
  int clientID = 0;
  const QString name = HeaderText(layout->pickerFilterBox);
  const TqvHeaderBox* box = layout->Box(layout->pickerFilterBox);
  if (box && !name.isEmpty()) {
    const QString sql = box->creates == TqvNamedRecord::Customer
                            ? QStringLiteral("select FID from t_comClient where FName = :name and FType = 1")
                            : QStringLiteral("select FID from t_comdepartment where FName = :name");
    TqvQuery* q = ToolQuery();
    if (OpenQuery(q, sql, {{QStringLiteral("name"), name}}) > 0) clientID = q->FieldByName(QStringLiteral("FID")).AsInteger();
  }
  const QString keys = PickSources(layout->pickerKind, clientID, !layout->pickerSingle);
  if (!keys.isEmpty()) TakeSources(keys);
}

// The picker's fields must be set before ShowModal, which returns only after the window closes.
// The picked keys come back as text.
QString TFBaseForm_BillBase_BillNo::PickSources(int pickerKind, int clientID, bool multiple) {
  TFBaseForm_SelectForm picker(this);
  picker.FBillTypeID = pickerKind;
  picker.FClientID = clientID;
  picker.FMultiSelected = multiple;
  picker.FMainHandle = FMainHandle;
  picker.ShowModal();
  return picker.SqlFilterText;
}

// This version takes nothing over; actPickSourceExecute calls it only with a non-empty text.
void TFBaseForm_BillBase_BillNo::TakeSources(const QString&) {}
