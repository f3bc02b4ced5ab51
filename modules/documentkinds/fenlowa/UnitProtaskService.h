#pragma once
// The production-task module's service: BillEdit and BillDisplay open the task window (3049);
// BillList opens the document list of whatever type it is given.
#include "service/qvBillService.h"

TqvBillModule& FenlowaModule();

class TProtackService : public TqvBillService {
public:
  TProtackService() : TqvBillService(FenlowaModule()) {}
};
