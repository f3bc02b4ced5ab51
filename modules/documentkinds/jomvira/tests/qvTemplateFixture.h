#pragma once
// The template suites' fixture: the module's own service (its static core), a recording shell,
// scripted dialogs and helpers that fill, save and read templates.
#include "UnitVouTempService.h"
#include "controls/qvEditors.h"
#include "controls/qvGridDataController.h"
#include "controls/qvGridView.h"
#include "qvDialogScript.h"
#include "qvDocumentTestKit.h"
#include "qvFBaseForm_BillBase_BillNo_InterfactModel.h"
#include "qvFBaseForm_BillList_Tree.h"
#include "qvInterfacedObject.h"
#include "qvRecordingShell.h"
#include "qvTestDatabase.h"

#include <QCoreApplication>

// One template line as the user fills it: account code, side, amount source, note, formula.
struct TqvTemplateLine {
  QString account;
  QString side = QStringLiteral("借");
  QString source = QStringLiteral("单据金额");
  QString note;
  QString formula;
};

class TqvTemplateSuite : public TqvDatabaseSuite {
protected:
  void SetUp() override {
    TqvDatabaseSuite::SetUp();
    shell.show();
    qvTestKit::Exec(QStringLiteral("delete from t_VoucherModelList"));
    qvTestKit::Exec(QStringLiteral("delete from t_VoucherModelForm"));
    m_service = TqvInterfaceRef<IBillInterface>::Adopt(addRef(qvCreateObject<TVouTempService>()));
  }
  void TearDown() override {
    for (int i = 0; i < 2; ++i) {
      dialogs.Answer(mrYes);
      m_service->BillEdit(1020, Main(), Sheel(), 3047, 0, 0, 0, {}, 0);
    }
    m_service->BillList(1020, Main(), Sheel(), 3047);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    dialogs.Clear();
    TqvDatabaseSuite::TearDown();
  }
  static IBillInterface* addRef(IBillInterface* i) {
    i->_AddRef();
    return i;
  }

  HWND Main() { return shell.MainHandle(); }
  HWND Sheel() { return shell.SheelHandle(); }
  IBillInterface* Service() { return m_service.get(); }

  // Opens the template window: a new template for the bill type, or the stored one.
  TFBaseForm_BillBase_BillNo_InterfactModel* OpenNew(int billType) {
    m_service->BillEdit(1001, Main(), Sheel(), 3047, 1, 0, 0, QString::number(billType), 0);
    return Window();
  }
  TFBaseForm_BillBase_BillNo_InterfactModel* OpenStored(int id, int operation = 2) {
    m_service->BillEdit(1001, Main(), Sheel(), 3047, operation, id, 0, {}, 0);
    return Window();
  }
  static TFBaseForm_BillBase_BillNo_InterfactModel* Window() {
    return static_cast<TFBaseForm_BillBase_BillNo_InterfactModel*>(
        JomviraModule().FormFor(TqvWindowRole::Document, 3047));
  }
  void CloseWindow() {
    dialogs.Answer(mrYes);
    m_service->BillEdit(1020, Main(), Sheel(), 3047, 0, 0, 0, {}, 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Fills the header and the grid rows (an empty account leaves the row blank) as typed.
  static void Fill(TFBaseForm_BillBase_BillNo_InterfactModel* w, const QString& number, const QString& name,
                   const QList<TqvTemplateLine>& lines) {
    w->edt_FModelNo->setText(number);
    w->edt_FModelName->setText(name);
    for (int r = 0; r < lines.size(); ++r) SetLine(w, r, lines[r]);
    w->SetModified();
  }
  static void SetLine(TFBaseForm_BillBase_BillNo_InterfactModel* w, int row, const TqvTemplateLine& line) {
    TqvGridDataController* dc = w->FDC;
    for (TqvGridColumn* c : {w->R_FAccountNo, w->R_FAccountName, w->R_FAccountID, w->R_FCR,
                             w->R_FAmountFromFieldCNName, w->R_FNote, w->R_FFormula})
      dc->SetValues(row, c->Index(), QVariant());
    if (line.account.isEmpty()) return;
    w->ValidateCell(w->R_FAccountNo, row, line.account);
    dc->SetValues(row, w->R_FCR->Index(), line.side);
    dc->SetValues(row, w->R_FAmountFromFieldCNName->Index(), line.source);
    if (!line.note.isEmpty()) dc->SetValues(row, w->R_FNote->Index(), line.note);
    if (!line.formula.isEmpty()) dc->SetValues(row, w->R_FFormula->Index(), line.formula);
  }
  // Saves through the window's save action; true when the save finished.
  static bool Save(TFBaseForm_BillBase_BillNo_InterfactModel* w) {
    w->actSaveExecute();
    return w->FSaveIsFinish;
  }
  // A new template of the bill type saved through the window; its FID (0 when refused).
  int MakeTemplate(int billType, const QString& number, const QString& name, const QList<TqvTemplateLine>& lines) {
    auto* w = OpenNew(billType);
    Fill(w, number, name, lines);
    const int id = Save(w) ? w->FBillID : 0;
    CloseWindow();
    return id;
  }

  // "FSID|account code|side|source|field|note|formula" of the template's lines.
  static QStringList Lines(int id) {
    return qvTestKit::Rows(QStringLiteral("select T1.FSID, T2.FNo, T1.FCR, T1.FAmountFromFieldCNName, "
                                          "T1.FAmountFromFieldName, T1.FNote, T1.FFormula from t_VoucherModelList T1 "
                                          "left join t_voucheraccount T2 on T2.FID = T1.FAccountID where T1.FFormID = "
                                          ":id order by T1.FSID"),
                           {{QStringLiteral("id"), id}});
  }

  TqvRecordingShell shell;
  TqvDialogScript dialogs;

private:
  TqvInterfaceRef<IBillInterface> m_service;
};
