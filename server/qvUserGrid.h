#pragma once
// The online-user grid of the main window (RzStringGrid2): a header row, one row per online user
// that described itself (request 214), and always an empty spare row at the end. Nine columns:
// IP, machine, software, user name, login time, update time, and, not displayed, the sequence
// number, server id and user id. Changed on the main thread only; connection threads queue their
// changes (TqvServerContext::QueueGrid). The grid only shows rows: the request 214 it shows is read
// by the protocol library (qvParseUserRow).
#include "qvProtocolRequests.h"

#include <QString>
#include <QTableWidget>

class TqvUserGrid : public QTableWidget {
  Q_OBJECT

public:
  explicit TqvUserGrid(QWidget* parent = nullptr);

  static constexpr int ColumnCount = 9;

  // The nine header texts in row 0.
  void SetGridHeaders();
  // The first row, counting from the header row, whose column 6 is the number's text; -1 if none.
  int FindUserRow(int seqID) const;
  // Adds or refreshes the online user's row (the number alone decides).
  void ShowUserRow(const TqvUserRowFields& fields);
  // Deletes the first row with that number, IP and host name.
  void RemoveUserRow(int seqID, const QString& hostIP, const QString& hostName);
  // Moves the rows below `row` up by one, empties the last row, drops one row.
  void DeleteGridRow(int row);
  // Writes now into column 5 of the matching row.
  void TouchUserRow(int seqID, const QString& hostIP, const QString& hostName);

  // The text of a cell ("" when empty).
  QString Cell(int row, int column) const;
  // Handles the registry's drop notification text ("seq@***@ip@***@host@***@").
  void RemoveDroppedUser(const QByteArray& notification);

private:
  void setCell(int row, int column, const QString& text);
  int matchRow(int seqID, const QString& hostIP, const QString& hostName) const;
};

// Moments as the grid shows them.
QString qvGridMoment(const QDateTime& moment);
