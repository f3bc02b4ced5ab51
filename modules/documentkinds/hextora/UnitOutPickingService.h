#pragma once
// The material picking module's service: BillEdit and BillDisplay open the material picking window.
#include "service/qvBillService.h"

TqvBillModule& HextoraModule();

class TOutPickingService : public TqvBillService {
public:
  TOutPickingService() : TqvBillService(HextoraModule()) {}
};
