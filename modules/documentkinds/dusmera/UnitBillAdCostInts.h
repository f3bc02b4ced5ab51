#pragma once
// The cost module's service: BillEdit opens the cost adjustment document (3043), BillList its
// document list; it serves no other type.
#include "service/qvBillService.h"

TqvBillModule& DusmeraModule();

class TAdCostService : public TqvBillService {
public:
  TAdCostService() : TqvBillService(DusmeraModule()) {}
};
