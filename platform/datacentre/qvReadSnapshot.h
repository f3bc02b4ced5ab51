#pragma once
// One consistent read over many statements (a report build): the statements see the books as they
// were when the read began, so a posting another workstation commits meanwhile is seen by none of
// them or, in the next read, by all. The read is a transaction begun WITH CONSISTENT SNAPSHOT and
// rolled back when it ends (also when a statement in it threw): nothing written in it outside
// temporary tables, which a rollback leaves as they are, outlives it.
//
// A plain SELECT reads the snapshot; the sources of INSERT … SELECT, CREATE … SELECT and UPDATE …
// JOIN InnoDB reads as they stand, under shared locks held until the read ends, so a write to rows
// the read has read waits for its end (or gives up after the lock wait) and no commit of another
// connection changes them in between. Inside the read only temporary tables may be created or
// dropped: any other DDL commits at once and ends it. A write guard (TqvTransaction) cannot begin
// while it is open; a read begun inside a guard reads in the guard's own transaction, and one begun
// inside another read joins it.
//
// An unlocked read (TqvReadKind::Unlocked) is a READ COMMITTED transaction instead: every statement,
// INSERT … SELECT and CREATE … SELECT included, reads the rows last committed when it starts and
// takes no lock, so no write waits for it; keeping what it reads the same from one statement to
// the next is then the caller's (a report build holds the open month, see TqvReportRunner). Its
// locking reads (… LOCK IN SHARE MODE, UPDATE … JOIN) keep their locks until the read ends.
//
//   { TqvReadSnapshot read(*connection);   // START TRANSACTION WITH CONSISTENT SNAPSHOT
//     ... the statements of one report ...
//   }                                      // ROLLBACK
#include "qvConnection.h"

enum class TqvReadKind { Snapshot, Unlocked };

class TqvReadSnapshot {
public:
  // Throws EDatabaseError when the server refuses to begin it.
  explicit TqvReadSnapshot(TqvConnection& connection, TqvReadKind kind = TqvReadKind::Snapshot);
  ~TqvReadSnapshot();
  TqvReadSnapshot(const TqvReadSnapshot&) = delete;
  TqvReadSnapshot& operator=(const TqvReadSnapshot&) = delete;

  // Whether this read began the transaction (false when it joined a guard or an outer read).
  bool Owns() const { return m_owns; }

private:
  TqvConnection& m_connection;
  bool m_owns = false;
};

// True while a consistent read holds its own transaction on the connection.
bool qvInReadSnapshot(const TqvConnection& connection);
