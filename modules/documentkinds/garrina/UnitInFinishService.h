#pragma once
// The finished-goods receipt module's service: BillEdit and BillDisplay open the finished-goods receipt window.
#include "service/qvBillService.h"

TqvBillModule& GarrinaModule();

class TInFinishService : public TqvBillService {
public:
  TInFinishService() : TqvBillService(GarrinaModule()) {}
};
