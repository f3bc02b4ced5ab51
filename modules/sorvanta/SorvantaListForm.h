#pragma once
// The upkeep window of one list, on the runtime's list window: the list's records with
// 新增, 修改, 删除, 刷新, the search by code, name or input code, and the list printing. A record
// is added and edited in the list's edit window; a delete is refused while rows elsewhere use the
// record, naming them.
#include "SorvantaLists.h"
#include "upkeep/qvCommListQuery.h"
#include "upkeep/qvFBaseForm_ListBase.h"

class TFSorvantaListForm : public TFBaseForm_ListBase {
  Q_OBJECT
public:
  // A top-level window, or a child window of the shell's area.
  explicit TFSorvantaListForm(const TSorvantaList& list);
  TFSorvantaListForm(const TSorvantaList& list, HWND parentHandle);

protected:
  void showEvent(QShowEvent* event) override;
  const TqvCommListQuery* listQuery() const override { return &m_query; }
  bool OpenRecordDialog(int mode, int id) override;

private:
  void setUp();
  // A product's quantities and prices in the company's decimals, its ratio as far as it goes.
  void formatProductNumbers();

  TSorvantaList m_list;
  TqvCommListQuery m_query;
};
