#include "qvUserGrid.h"

#include "KWEncry.h"
#include "qvGBK.h"
#include "qvLineFraming.h"
#include "qvOnlineUsers.h"

#include <QHeaderView>

QString qvGridMoment(const QDateTime& moment) { return moment.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); }

TqvUserGrid::TqvUserGrid(QWidget* parent) : QTableWidget(2, ColumnCount, parent) {
  setObjectName(QStringLiteral("RzStringGrid2"));
  horizontalHeader()->hide();
  verticalHeader()->hide();
  verticalHeader()->setDefaultSectionSize(18);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  const int widths[] = {108, 110, 128, 138, 137, 134};
  for (int c = 0; c < 6; ++c) setColumnWidth(c, widths[c]);
  for (int c = 6; c < ColumnCount; ++c) setColumnHidden(c, true);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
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
    // The former spare row takes the user; a new spare row follows.
    setRowCount(rowCount() + 1);
    row = rowCount() - 2;
  }
  setCell(row, 6, QString::number(f.SeqID));
  setCell(row, 7, f.ServerID);
  setCell(row, 8, f.UserID);
  setCell(row, 0, f.IP);
  setCell(row, 1, f.Machine);
  setCell(row, 2, f.Software);
  setCell(row, 3, f.UserName);
  const QString now = qvGridMoment(TqvServerClock::Now());
  setCell(row, 4, now);
  setCell(row, 5, now);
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
  for (int r = row; r < rowCount() - 1; ++r)
    for (int c = 0; c < ColumnCount; ++c) setCell(r, c, Cell(r + 1, c));
  for (int c = 0; c < ColumnCount; ++c) setCell(rowCount() - 1, c, QString());
  setRowCount(rowCount() - 1);
}

void TqvUserGrid::TouchUserRow(int seqID, const QString& hostIP, const QString& hostName) {
  const int row = matchRow(seqID, hostIP, hostName);
  if (row > 0) setCell(row, 5, qvGridMoment(TqvServerClock::Now()));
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
