#pragma once
// Bill numbers for every numbered document: the bill type's prefix (T_BillType.FPreCode of the
// letter code), the database server's yyyymm and a counter padded to 5 digits, kept per
// T_BillType row and month in T_BillCode. A proposal only reads; a draw runs inside the caller's
// transaction: it locks the counter row (FOR UPDATE; a missing row is inserted with FCurNo 1 and
// its primary key makes a concurrent second insert fail, never duplicate), tests every
// statement, and draws again while the number is already stored in the header table, at most
// kMaxBillNoDraws times. A failed draw answers false and the caller's save must fail.
#include <QDate>
#include <QString>

class TqvConnection;

constexpr int kBillNoLength = 5;
constexpr int kMaxBillNoDraws = 1000;

// The server's current date, with its year and month as "yyyymm"; an invalid date when the
// server cannot be read. The connection defaults to qvDMBase->UniConnection1.
QDate GetServerDate(QString& yearMonth, TqvConnection* connection = nullptr);

// The number the next draw of this letter code would give this month, without writing; empty
// when it cannot be read.
QString ProposeBillNo(const QString& letterCode, TqvConnection* connection = nullptr);

// Draws the next number of the letter code that is not stored in headerTable's FBillNo.
bool DrawBillNo(const QString& letterCode, const QString& headerTable, QString& number,
                TqvConnection* connection = nullptr);

// The same for a bill type, by its catalogue record's letter code and header table; false for a
// type without either.
QString ProposeBillNoFor(int billType);
bool DrawBillNoFor(int billType, QString& number);

// The face used by documents written from the effects (a rebate's payment bill).
bool GetBillNoByCode(const QString& letterCode, const QString& headerTable, QString& number);
