#pragma once
// The described document layouts that the bill-kind catalogue's records point at.
#include "qvDocumentLayout.h"

namespace qvDocumentLayout {
extern const TqvDocumentLayout Protask;
extern const TqvDocumentLayout Infinish;
extern const TqvDocumentLayout Outpicking;
extern const TqvDocumentLayout VoucherModel;
extern const TqvDocumentLayout ADCost;
}  // namespace qvDocumentLayout
