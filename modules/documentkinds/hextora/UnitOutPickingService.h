#pragma once
// The material picking module's service: BillEdit and BillDisplay open the picking window (3089);
// BillList opens the document list of whatever type it is given.
#include "service/qvBillService.h"

TqvBillModule& HextoraModule();

class TOutPickingService : public TqvBillService {
public:
  TOutPickingService() : TqvBillService(HextoraModule()) {}
};
