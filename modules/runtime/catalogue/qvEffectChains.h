#pragma once
// The effect facts of the bill kinds that have check effects, one object per chain group; the
// bill-kind catalogue puts them in its records (TqvBillKind::effects). Returns share the chains of
// their forward documents; a step that only one type of a pair runs names it in onlyFor.
#include "qvEffectSteps.h"

namespace qvEffectChain {
extern const TqvEffectFacts PurOrder;         // 3001
extern const TqvEffectFacts Purchase;         // 3002
extern const TqvEffectFacts PurReturn;        // 3015
extern const TqvEffectFacts SaleOrder;        // 3003
extern const TqvEffectFacts SaleOut;          // 3004
extern const TqvEffectFacts SaleReturn;       // 3016
extern const TqvEffectFacts Retail;           // 3005
extern const TqvEffectFacts Consignment;      // 3006
extern const TqvEffectFacts ReceivePay;       // 3007, 3008, 3012, 3013, 3041, 3042
extern const TqvEffectFacts Fee;              // 3010
extern const TqvEffectFacts Inventory;        // 3011
extern const TqvEffectFacts IncomeExpense;    // 3014, 3028, 3029
extern const TqvEffectFacts Rebate;           // 3017
extern const TqvEffectFacts Transfer;         // 3018
extern const TqvEffectFacts OtherIn;          // 3019
extern const TqvEffectFacts OtherOut;         // 3020
extern const TqvEffectFacts Gain;             // 3021
extern const TqvEffectFacts Loss;             // 3022
extern const TqvEffectFacts Assembly;         // 3025
extern const TqvEffectFacts Disassembly;      // 3026
extern const TqvEffectFacts OtherDue;         // 3032 to 3035
extern const TqvEffectFacts ProTask;          // 3049
extern const TqvEffectFacts Picking;          // 3089
extern const TqvEffectFacts Finished;         // 3090
extern const TqvEffectFacts VoucherTemplate;  // 3047: nothing runs, not even the mark
}  // namespace qvEffectChain
