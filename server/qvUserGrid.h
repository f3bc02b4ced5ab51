#pragma once
// The online-user grid of the main window (RzStringGrid2): a header row, one row per online user
// that described itself (request 214), and always an empty spare row at the end. Nine columns:
// IP, machine, software, user name, login time, update time, and, not displayed, the sequence
// number, server id and user id. Changed on the main thread only; connection threads queue their
// changes (TqvServerContext::QueueGrid).
#include <QString>
#include <QTableWidget>

// The values of request 214.
struct TqvUserRowFields {
  int SeqID = 0;
  QString ServerID;
  QString UserID;
  QString IP;
  QString Machine;
  QString Software;
  QString UserName;
};

class TqvUserGrid : public QTableWidget {
  Q_OBJECT

public:
  explicit TqvUserGrid(QWidget* parent = nullptr);

  static constexpr int ColumnCount = 9;

  // The nine header texts in row 0.
  void SetGridHeaders();
  // False and two empty texts when the text holds no "@***@"; else true, the text before the first
  // "@***@" and the text after it.
  static bool SplitField(const QString& text, QString& field, QString& rest);
  // Reads the payload of request 214 (trimmed, seven fields); false when the sequence number is
  // not a number.
  static bool ParseUserRow(const QString& payload, TqvUserRowFields& fields);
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
