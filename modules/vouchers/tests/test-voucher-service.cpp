// The module's service: the library's export, the dispatch table of window kinds and the commands
// of the entry form (open, is open, close with the question, unsaved changes), showing another
// voucher in the open form, and focusing.
#include "UnitBillVoucherInts.h"
#include "qvCallDLL.h"
#include "qvMessageDlg.h"
#include "qvVoucherFixture.h"
#include <QLibrary>

// Drives the service through its numbered commands against a recording shell, then checks the
// returned number and the state of the form that the module registry hands back. SetUp gives each
// test its own shell and service, Edit sends a command with fixed trailing arguments, and Entry
// looks up the open 3027 form. A test has to send 1001 before it relies on Entry, which is null
// while no such form is registered. TearDown closes a form that a test left open.
class VoucherService : public TqvVoucherSuite {
protected:
  void SetUp() override {
    TqvVoucherSuite::SetUp();
    m_shell = std::make_unique<TqvRecordingShell>();
    m_shell->show();
    m_service = TqvInterfaceRef<IBillInterface>(qvCreateObject<TVoucherService>());
  }
  void TearDown() override {
    // A test may end with FSave still set, as BillDisplay does; clearing it first keeps 1020 from
    // asking its question during teardown.
    if (auto* form = Entry()) {
      form->FSave = false;
      m_service->BillEdit(1020, m_shell->MainHandle(), m_shell->SheelHandle(), 3027, 0, 0, 0, QString(), 0);
    }
    // Without this reset the reference would live until the fixture's destructor, after the base
    // TearDown has already run.
    m_service.reset();
    TqvVoucherSuite::TearDown();
  }
  qint32 Edit(qint32 command, qint32 billType = 3027, qint32 operation = 1, qint32 billId = 0) {
    return m_service->BillEdit(command, m_shell->MainHandle(), m_shell->SheelHandle(), billType, operation, billId, 7,
                               QStringLiteral("p"), 0);
  }
  // Looked up afresh on each call, so after a close it yields null where a stored pointer could
  // dangle.
  static TFBaseForm_VoucherBillBase_BillNo_Voucher* Entry() {
    return qobject_cast<TFBaseForm_VoucherBillBase_BillNo_Voucher*>(KolmetaModule().FormFor(TqvWindowRole::Document, 3027));
  }
  TqvInterfaceRef<IBillInterface> m_service;
};

TEST_F(VoucherService, TheLibraryHandsOutAService) {
  QLibrary library(qvModuleLibraryPath(QStringLiteral("Kolmeta.dll")));
  ASSERT_TRUE(library.load()) << library.errorString().toStdString();
  auto getBillInts = reinterpret_cast<TGetBillInts>(library.resolve("GetBillInts"));
  ASSERT_TRUE(getBillInts);
  IBillInterface* raw = nullptr;
  getBillInts(&raw);
  ASSERT_TRUE(raw);
  auto service = TqvInterfaceRef<IBillInterface>::Adopt(raw);
  EXPECT_EQ(service->BillEdit(1001, m_shell->MainHandle(), m_shell->SheelHandle(), 3027, 1, 0, 0, QString(), 0), 0);
  EXPECT_EQ(service->BillEdit(1010, m_shell->MainHandle(), m_shell->SheelHandle(), 3027, 1, 0, 0, QString(), 0), 1);
  QWidget* window = nullptr;
  // Comparing the class name as text does not depend on the library and the test sharing one
  // meta-object. Only direct children count, so the form must sit straight in the client area.
  for (QWidget* w : m_shell->ClientArea()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (QLatin1String(w->metaObject()->className()) == QLatin1String("TFBaseForm_VoucherBillBase_BillNo_Voucher")) window = w;
  ASSERT_TRUE(window);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(service->BillEdit(1020, m_shell->MainHandle(), m_shell->SheelHandle(), 3027, 1, 0, 0, QString(), 0), 0);
  EXPECT_EQ(service->BillEdit(1010, m_shell->MainHandle(), m_shell->SheelHandle(), 3027, 1, 0, 0, QString(), 0), 0);
}

TEST_F(VoucherService, OpenQueryAndClose) {
  const int id = StoreVoucher({2026, 1, 5}, 3, {{fixture::Stationery, "5", ""}, {fixture::Cash, "", "5"}});
  EXPECT_EQ(Edit(1010), 0);
  EXPECT_EQ(Edit(1021), 0);
  EXPECT_EQ(Edit(1001, 3027, 2, id), 0);
  auto* form = Entry();
  ASSERT_TRUE(form);
  EXPECT_EQ(form->parentWidget(), m_shell->ClientArea());
  EXPECT_EQ(form->FBillTypeID, 3027);
  EXPECT_EQ(form->FBillStatusID, 2);
  EXPECT_EQ(form->FMainHandle, m_shell->MainHandle());
  EXPECT_EQ(form->FBillID, id);
  EXPECT_EQ(form->FParamTypeID, 7);
  EXPECT_EQ(form->FParamValue, QStringLiteral("p"));
  EXPECT_EQ(form->edt_FNumber->Text(), QStringLiteral("3"));
  // A second 1001 makes no second window.
  EXPECT_EQ(Edit(1001), 0);
  // The second 1001 passed operation 1 and bill 0, yet the same form object answers.
  EXPECT_EQ(Entry(), form);
  EXPECT_EQ(Edit(1010), 1);
  EXPECT_EQ(Edit(1021), 0);

  // Unsaved changes: 1021 answers 1, and 1020 asks; No keeps the window.
  form->FSave = true;
  EXPECT_EQ(Edit(1021), 1);
  TqvDialogScript dialogs;
  // The answer is queued beforehand because the question comes up inside the Edit call.
  dialogs.Answer(mrNo);
  // 1020 returns 1 when the window stays and 0 when it is gone, or when none was open.
  EXPECT_EQ(Edit(1020), 1);
  EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("数据未保存,是否确认要关闭吗?")});
  EXPECT_EQ(dialogs.Shown().first().defaultButton, mbNo);
  EXPECT_EQ(Entry(), form);
  dialogs.Answer(mrYes);
  EXPECT_EQ(Edit(1020), 0);
  EXPECT_FALSE(Entry());
  EXPECT_EQ(Edit(1020), 0);
}

TEST_F(VoucherService, KindsNotBuiltHereAndUnknownCommandsDoNothing) {
  for (int billType : {3001}) {
    EXPECT_EQ(Edit(1001, billType), 0);
    EXPECT_EQ(Edit(1010, billType), 0) << billType;
  }
  EXPECT_EQ(m_service->BillList(1001, m_shell->MainHandle(), m_shell->SheelHandle(), 3001), 0);
  EXPECT_EQ(Edit(1999), 0);
  EXPECT_FALSE(Entry());
  // The search is recursive and by base class, so a form of another kind or nested deeper would
  // also fail this.
  EXPECT_TRUE(m_shell->ClientArea()->findChildren<TFBaseForm*>().isEmpty());
  // The table holds every window kind, so the list, posting, closing and transfer windows slot in.
  QStringList rows;
  // Only the first bill type of a kind is read, so a kind needs at least one, and further ones go
  // unnoticed here. The comparison below also fixes the order of the kinds.
  for (const TqvWindowKind& k : KolmetaModule().Table().kinds)
    rows << QStringLiteral("%1 %2").arg(k.role == TqvWindowRole::List ? "BillList" : "BillEdit").arg(k.billTypes.at(0));
  EXPECT_EQ(rows, (QStringList{"BillEdit 3027", "BillEdit 3044", "BillEdit 3045", "BillEdit 3046", "BillList 3027"}));
}

TEST_F(VoucherService, BillDisplay) {
  const int plain = StoreVoucher({2026, 1, 5}, 1, {{fixture::Stationery, "5", ""}, {fixture::Cash, "", "5"}});
  // The closing 3001 sets this voucher apart: opened with the same operation 2, it gives status 3
  // and a locked grid, while the plain one gives status 2 and an editable grid.
  const int generated = StoreVoucher({2026, 1, 6}, 2, {{fixture::Stationery, "5", ""}, {fixture::Cash, "", "5"}}, 0, 0, 3001);
  EXPECT_EQ(m_service->BillDisplay(plain, 3027, 2, QString(), 0, QString()), 0) << "no form open: nothing";
  Edit(1001, 3027, 2, plain);
  auto* form = Entry();
  ASSERT_TRUE(form);
  m_service->BillDisplay(0, 3027, 3, QString(), 0, QString());
  EXPECT_EQ(form->FBillStatusID, 1);
  EXPECT_EQ(form->FBillID, 0);
  EXPECT_EQ(form->ToolState(), 1);
  EXPECT_TRUE(form->GTVList->Editing());
  m_service->BillDisplay(generated, 3027, 2, QString(), 0, QString());
  EXPECT_EQ(form->FBillID, generated);
  EXPECT_EQ(form->FBillStatusID, 3);
  EXPECT_FALSE(form->GTVList->Editing());
  // Going back to the plain voucher shows that the lock is lifted again.
  m_service->BillDisplay(plain, 3027, 2, QString(), 0, QString());
  EXPECT_EQ(form->FBillStatusID, 2);
  EXPECT_TRUE(form->GTVList->Editing());

  // Unsaved changes answered No keep the voucher and the changes.
  form->FSave = true;
  TqvDialogScript dialogs;
  dialogs.Answer(mrNo);
  m_service->BillDisplay(generated, 3027, 2, QString(), 0, QString());
  EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("数据未保存,确认不保存数据吗?")});
  // The refusal is read from the form, which still holds the plain voucher's id.
  EXPECT_EQ(form->FBillID, plain);
  EXPECT_TRUE(form->FSave);
}

TEST_F(VoucherService, BillCursorFocusIgnoresCase) {
  Edit(1001);
  ASSERT_TRUE(Entry());
  // The call passes 3044 while the open form is 3027, and the focus must still land in that form.
  EXPECT_EQ(m_service->BillCursorFocus(m_shell->MainHandle(), m_shell->SheelHandle(), 3044, QStringLiteral("billedit")), 0);
  // Lets pending focus events be delivered before the check.
  QApplication::processEvents();
  EXPECT_TRUE(Entry()->hasFocus() || Entry()->isAncestorOf(QApplication::focusWidget()));
}
