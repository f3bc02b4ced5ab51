#pragma once
// The finished-goods receipt module's service: BillEdit and BillDisplay open the receipt window
// (3090); BillList opens the document list of whatever type it is given.
#include "service/qvBillService.h"

TqvBillModule& GarrinaModule();

class TInFinishService : public TqvBillService {
public:
  TInFinishService() : TqvBillService(GarrinaModule()) {}
};
