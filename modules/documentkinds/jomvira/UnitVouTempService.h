#pragma once
// The voucher template module's service: the template document and the template list, both for
// bill type 3047 only, one window each.
#include "service/qvBillService.h"

TqvBillModule& JomviraModule();

class TVouTempService : public TqvBillService {
public:
  TVouTempService() : TqvBillService(JomviraModule()) {}
};
