#pragma once
// The production-task module's service: BillEdit and BillDisplay open the task window (3049).
#include "service/qvBillService.h"

TqvBillModule& FenlowaModule();

class TProtackService : public TqvBillService {
public:
  TProtackService() : TqvBillService(FenlowaModule()) {}
};
