#pragma once
// The statements module's service: BillEdit opens the balance sheet (4038) and the profit
// statement (4039), one window each; nothing is ever unsaved, so 1020 closes without a question.
#include "service/qvBillService.h"

TqvBillModule& LissaraModule();

class TAssetLiaService : public TqvBillService {
public:
  TAssetLiaService() : TqvBillService(LissaraModule()) {}
};
