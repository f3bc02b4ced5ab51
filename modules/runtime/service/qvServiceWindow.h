#pragma once
// What the module service needs of one module window, and the adapter that gives it for any form
// class carrying the service's members (FBillTypeID, FMainHandle and, where the class has them,
// FBillStatusID, FBillID, FParamTypeID, FParamValue, FSave, ForceLoadData, SetCursorFocus).
#include "qvFBaseForm.h"
#include "qvWindows.h"

#include <QPointer>
#include <QString>

#include <memory>

// The fields a service writes into a window it opens (command 1001).
struct TqvWindowOpening {
  qint32 BillTypeID = 0;
  qint32 OperationTypeID = 0;
  HWND MainHandle = NullHWND;
  qint32 BillID = 0;
  qint32 ParamTypeID = 0;
  QString ParamValue;
};

// The fields a service writes before it shows another record in the open window (BillDisplay).
struct TqvWindowDisplay {
  qint32 BillID = 0;
  qint32 BillTypeID = 0;
  qint32 ParamTypeID = 0;
  QString ParamValue;
  qint32 BillStatusID = 1;
};

class TqvServiceWindow {
public:
  virtual ~TqvServiceWindow() = default;
  // The form, nullptr once it is gone (freed by a close or by the shell).
  virtual TFBaseForm* Form() const = 0;
  // Writes the opening fields in the protocol's order.
  virtual void AssignOpening(const TqvWindowOpening& opening) = 0;
  // Whether the window holds unsaved changes.
  virtual bool Unsaved() const = 0;
  // Writes the fields and reloads the window for the record.
  virtual void Display(const TqvWindowDisplay& display) = 0;
  virtual void CursorFocus() = 0;
};

template <class TForm>
class TqvFormWindow final : public TqvServiceWindow {
public:
  explicit TqvFormWindow(TForm* form) : m_form(form) {}

  TFBaseForm* Form() const override { return m_form.data(); }

  void AssignOpening(const TqvWindowOpening& o) override {
    TForm* f = m_form.data();
    if (!f) return;
    f->FBillTypeID = o.BillTypeID;
    if constexpr (requires { f->FBillStatusID; }) f->FBillStatusID = o.OperationTypeID;
    f->FMainHandle = o.MainHandle;
    if constexpr (requires { f->FBillID; }) f->FBillID = o.BillID;
    if constexpr (requires { f->FParamTypeID; }) f->FParamTypeID = o.ParamTypeID;
    if constexpr (requires { f->FParamValue; }) f->FParamValue = o.ParamValue;
  }

  bool Unsaved() const override {
    const TForm* f = m_form.data();
    if constexpr (requires { f->FSave; })
      return f && f->FSave;
    else
      return false;
  }

  void Display(const TqvWindowDisplay& d) override {
    TForm* f = m_form.data();
    if (!f) return;
    if constexpr (requires { f->ForceLoadData(d.BillID); }) {
      f->FBillID = d.BillID;
      f->FBillTypeID = d.BillTypeID;
      f->FParamTypeID = d.ParamTypeID;
      f->FParamValue = d.ParamValue;
      f->FBillStatusID = d.BillStatusID;
      f->ForceLoadData(d.BillID);
    }
  }

  void CursorFocus() override {
    TForm* f = m_form.data();
    if (!f) return;
    if constexpr (requires { f->SetCursorFocus(); })
      f->SetCursorFocus();
    else {
      f->activateWindow();
      f->setFocus();
    }
  }

private:
  QPointer<TForm> m_form;
};

// The factory of a window kind: a new TForm, owned by the application, child of the shell's area.
template <class TForm>
std::unique_ptr<TqvServiceWindow> qvMakeFormWindow(HWND sheelHandle, qint32 /*billTypeID*/) {
  return std::make_unique<TqvFormWindow<TForm>>(new TForm(nullptr, sheelHandle));
}
