#pragma once
// The online-user grid of the main window (RzStringGrid2): a header row, one row per online user
// that described itself (request 214), and always an empty spare row at the end. Nine columns:
// IP, machine, software, user name, login time, update time, and, not displayed, the sequence
// number, server id and user id. At most MaxUserRows rows of online users; a row whose update
// time is more than 60 s old goes at the grid's own check every 30 s, like the registry's online
// users (a row may exist without a registration). Changed on the main thread only; connection threads queue their
// changes (TqvServerContext::Queue...Row). The grid only shows rows: the request 214 it shows is read
// by the protocol library (qvParseUserRow).
#include "qvProtocolRequests.h"

#include <QString>
#include <QTableWidget>

class QTimer;

class TqvUserGrid : public QTableWidget {
  Q_OBJECT

public:
  explicit TqvUserGrid(QWidget* parent = nullptr);

  static constexpr int ColumnCount = 9;
  static constexpr int RowHeight = 18;
  int MaxUserRows = 4096;

  QTimer* FRowTimer = nullptr;  // runs RemoveStaleRows every 30 s

  // The nine header texts in row 0.
  void SetGridHeaders();
  // The first row, counting from the header row, whose column 6 is the number's text; -1 if none.
  int FindUserRow(int seqID) const;
  // Adds or refreshes the online user's row (the number alone decides); a new row is not added
  // when the grid holds MaxUserRows.
  void ShowUserRow(const TqvUserRowFields& fields);
  // Deletes the first row with that number, IP and host name.
  void RemoveUserRow(int seqID, const QString& hostIP, const QString& hostName);
  // Moves the rows below `row` up by one, empties the last row, drops one row.
  void DeleteGridRow(int row);
  // Writes now into column 5 of the matching row.
  void TouchUserRow(int seqID, const QString& hostIP, const QString& hostName);
  // Deletes the rows whose update time lies more than 60 s back.
  void RemoveStaleRows();

  // The text of a cell ("" when empty).
  QString Cell(int row, int column) const;
  // Handles the registry's drop notification text ("seq@***@ip@***@host@***@").
  void RemoveDroppedUser(const QByteArray& notification);

private:
  void setCell(int row, int column, const QString& text);
  void setUpdated(int row, const QDateTime& moment);
  int matchRow(int seqID, const QString& hostIP, const QString& hostName) const;
};

// Moments as the grid shows them.
QString qvGridMoment(const QDateTime& moment);
