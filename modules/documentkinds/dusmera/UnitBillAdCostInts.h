#pragma once
// The cost module's service: BillEdit opens the cost adjustment document (3043), the only type it
// serves.
#include "service/qvBillService.h"

TqvBillModule& DusmeraModule();

class TAdCostService : public TqvBillService {
public:
  TAdCostService() : TqvBillService(DusmeraModule()) {}
};
