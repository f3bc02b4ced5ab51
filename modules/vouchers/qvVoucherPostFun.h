#pragma once
// The posting period: the year and month of the system parameter FVoucherAccDate, the one month
// that posting, closing and the profit-and-loss transfer work on and before which no voucher may
// be saved or checked.
extern int PostYear;
extern int PostMonth;

// Reads FVoucherAccDate into PostYear and PostMonth. False, both unchanged, when the parameter is
// missing, unreadable or holds no date: callers then refuse what needs the period.
bool LoadPostPeriod();
