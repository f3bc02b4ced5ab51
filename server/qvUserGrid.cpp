/*
 * Keeps the table of online users between a header row and an empty spare row at the bottom. A row
 * is found again by the sequence number in hidden column 6; touching and removing also compare IP
 * and machine name, so a message about one machine does not hit another's row under the same
 * number. The moment of the last update is stored as data beside its text, and a timer sweeps out
 * the rows whose moment is too old.
 */
#include "qvUserGrid.h"

#include "KWEncry.h"
#include "qvGBK.h"
#include "qvLineFraming.h"
#include "qvOnlineUsers.h"

#include <QHeaderView>
#include <QTimer>

QString qvGridMoment(const QDateTime& moment) { return moment.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); }

TqvUserGrid::TqvUserGrid(QWidget* parent) : QTableWidget(2, ColumnCount, parent) {
  setObjectName(QStringLiteral("RzStringGrid2"));
  horizontalHeader()->hide();
  verticalHeader()->hide();
  // The minimum comes from the font otherwise (21 px and more with the CJK font), and it wins.
  verticalHeader()->setMinimumSectionSize(RowHeight);
  verticalHeader()->setDefaultSectionSize(RowHeight);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  const int widths[] = {108, 110, 128, 138, 137, 134};
  for (int c = 0; c < 6; ++c) setColumnWidth(c, widths[c]);
  // Columns 6 to 8 are hidden but filled: both row searches read the number from column 6.
  for (int c = 6; c < ColumnCount; ++c) setColumnHidden(c, true);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  FRowTimer = new QTimer(this);
  FRowTimer->setInterval(TqvUser::TimeoutCheckMs);
  connect(FRowTimer, &QTimer::timeout, this, &TqvUserGrid::RemoveStaleRows);
  FRowTimer->start();
}

// The update moment itself rides on column 5, beside its text.
void TqvUserGrid::setUpdated(int row, const QDateTime& moment) {
  setCell(row, 5, qvGridMoment(moment));
  // RemoveStaleRows reads this value and not the text, so the display format has no say in when a
  // row goes.
  item(row, 5)->setData(Qt::UserRole, moment);
}

void TqvUserGrid::setCell(int row, int column, const QString& text) {
  QTableWidgetItem* it = item(row, column);
  if (!it) {
    it = new QTableWidgetItem;
    setItem(row, column, it);
  }
  it->setText(text);
}

QString TqvUserGrid::Cell(int row, int column) const {
  const QTableWidgetItem* it = item(row, column);
  return it ? it->text() : QString();
}

void TqvUserGrid::SetGridHeaders() {
  static const char* headers[ColumnCount] = {"登陆IP地址", "机器名称", "软件名称", "用户名", "登陆时间",
                                             "更新时间", "UserSeqID", "ServerID", "UserID"};
  for (int c = 0; c < ColumnCount; ++c) {
    setCell(0, c, QString::fromUtf8(headers[c]));
    QTableWidgetItem* it = item(0, c);
    it->setFlags(Qt::ItemIsEnabled);
    QFont f = it->font();
    f.setBold(true);
    it->setFont(f);
    it->setBackground(palette().button());
  }
}

int TqvUserGrid::FindUserRow(int seqID) const {
  const QString key = QString::number(seqID);
  for (int r = 0; r < rowCount(); ++r)
    if (Cell(r, 6) == key) return r;
  return -1;
}

void TqvUserGrid::ShowUserRow(const TqvUserRowFields& f) {
  int row = FindUserRow(f.SeqID);
  if (row < 0) {
    // Header and spare row are not users: with the limit at 4096, the grid is full at 4098 rows. A
    // known number does not come here, so a full grid still refreshes its rows.
    if (rowCount() - 2 >= MaxUserRows) return;
    // The former spare row takes the user; a new spare row follows.
    setRowCount(rowCount() + 1);
    // From 3 rows (one user) to 4: the new user takes row 2, the former spare.
    row = rowCount() - 2;
  }
  setCell(row, 6, QString::number(f.SeqID));
  setCell(row, 7, f.ServerID);
  setCell(row, 8, f.UserID);
  setCell(row, 0, f.IP);
  setCell(row, 1, f.Machine);
  setCell(row, 2, f.Software);
  setCell(row, 3, f.UserName);
  const QDateTime now = TqvServerClock::Now();
  setCell(row, 4, qvGridMoment(now));
  setUpdated(row, now);
}

int TqvUserGrid::matchRow(int seqID, const QString& hostIP, const QString& hostName) const {
  const QString key = QString::number(seqID);
  for (int r = 1; r < rowCount(); ++r)
    if (Cell(r, 6) == key && Cell(r, 0) == hostIP && Cell(r, 1) == hostName) return r;
  return -1;
}

void TqvUserGrid::RemoveUserRow(int seqID, const QString& hostIP, const QString& hostName) {
  const int row = matchRow(seqID, hostIP, hostName);
  if (row > 0) DeleteGridRow(row);
}

void TqvUserGrid::DeleteGridRow(int row) {
  // Neither the header row nor the spare row is ever deleted.
  if (row < 1 || row >= rowCount() - 1) return;
  // The rows below move up with everything they carry, and the empty spare row stays last.
  removeRow(row);
}

void TqvUserGrid::TouchUserRow(int seqID, const QString& hostIP, const QString& hostName) {
  const int row = matchRow(seqID, hostIP, hostName);
  if (row > 0) setUpdated(row, TqvServerClock::Now());
}

void TqvUserGrid::RemoveStaleRows() {
  const QDateTime now = TqvServerClock::Now();
  // From the bottom up, since a deletion moves later rows up and a forward loop would skip one.
  for (int r = rowCount() - 2; r >= 1; --r) {
    const QTableWidgetItem* updated = item(r, 5);
    const QDateTime moment = updated ? updated->data(Qt::UserRole).toDateTime() : QDateTime();
    // A row without a valid moment goes too; a moment ahead of now gives a negative age and stays.
    if (!moment.isValid() || moment.msecsTo(now) > TqvUser::HeartbeatLimitMs) DeleteGridRow(r);
  }
}

void TqvUserGrid::RemoveDroppedUser(const QByteArray& notification) {
  QByteArray bytes = notification;
  const qsizetype zero = bytes.indexOf('\0');
  if (zero >= 0) bytes.truncate(zero);
  QString rest = qvFromGBK(bytes);
  QString seq, ip, host;
  SplitField(rest, seq, rest);
  SplitField(rest, ip, rest);
  SplitField(rest, host, rest);
  int seqID = 0;
  if (!qvParseDecimal(seq, seqID)) return;
  RemoveUserRow(seqID, qvTrimText(ip), qvTrimText(host));
}
