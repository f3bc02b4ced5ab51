#pragma once
// What a stored document's rows hold, as one digest: its header row and the rows of the tables its
// save rewrites with it (the lines; a voucher's cash-flow assignments), every column. A window keeps
// the digest of the rows it loaded, read just before it loads them (a write between the two then
// refuses the save rather than let it pass). Its save reads the digest again under the header's
// lock and refuses with "数据已被其他用户修改或删除" when another workstation wrote any of the rows
// meanwhile: the window's header and lines are stale then, and writing them would undo that write.
#include <QByteArray>
#include <QList>
#include <QString>

class TqvConnection;
struct TqvStoredFlags;

// A table whose rows belong to the document: those whose `documentColumn` holds its id.
struct TqvDocumentPart {
  QString table;
  QString documentColumn;
};

// The digest of the header row (FID = id) and of every part's rows, in no particular row order (the
// header's digest, then the parts');
// empty when the header row is gone. With lock the rows are read FOR UPDATE: the newest committed
// ones, held until the caller's transaction ends. Throws EDatabaseError when a read fails (a failure
// inside a guard fails it) or a name is no plain identifier. `flags`, when given, gets the header
// row's marks from the same read (ReadStoredFlags without reading the row again).
QByteArray ReadDocumentDigest(TqvConnection& connection, const QString& headerTable, const QList<TqvDocumentPart>& parts,
                              int id, bool lock, TqvStoredFlags* flags = nullptr);

// `digest` with its header's part read again and its other parts as they are in it: after a write
// of the header row alone (a check, an uncheck) the window's digest still stands for the lines it
// shows, so a later save is refused if another workstation changed them. Empty when the header
// row is gone; a digest not made by ReadDocumentDigest comes back as it is (it matches nothing).
QByteArray WithStoredHeader(const QByteArray& digest, TqvConnection& connection, const QString& headerTable, int id, bool lock,
                            TqvStoredFlags* flags = nullptr);
