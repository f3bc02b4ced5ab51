#pragma once
// The voucher module's service: the one module service over the module's table of window kinds.
// BillEdit opens the entry form (3027) and the posting (3044), closing (3045) and profit-and-loss
// transfer (3046) dialogs, each a window of its own; BillList the voucher list (3027 only);
// BillDisplay and the "BillEdit" focus reach the entry form whatever type they are given.
#include "service/qvBillService.h"

TqvBillModule& KolmetaModule();

class TVoucherService : public TqvBillService {
public:
  TVoucherService() : TqvBillService(KolmetaModule()) {}
};
