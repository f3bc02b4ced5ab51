/*
 * Builds a read-only form from the columns the query returns, so a column added to a list's table
 * appears without a change here. The constructor only keeps the list and sets title and size.
 * LoadRecord then reads the row and creates the widgets and their layout, so it runs once per
 * window, before the window is shown.
 */
#include "SorvantaRecordView.h"

#include "qvDMBase.h"
#include "qvQuery.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
QString columnCaption(const QString& column) {
  const QString c = column.toLower();
  if (c == QLatin1String("fno")) return QStringLiteral("编号");
  if (c == QLatin1String("fname")) return QStringLiteral("名称");
  if (c == QLatin1String("fcode")) return QStringLiteral("助记码");
  return column;
}
}  // namespace

TFSorvantaRecordView::TFSorvantaRecordView(const TSorvantaList& list) : TFBaseForm(nullptr), m_list(list) {
  setObjectName(QStringLiteral("FSorvantaRecordView"));
  setWindowTitle(list.caption);
  resize(420, 480);
}

bool TFSorvantaRecordView::LoadRecord(int recordID) {
  TqvQuery query(qvDMBase->UniConnection1);
  QString sql = QStringLiteral("select * from %1 where FID = :FID").arg(m_list.table);
  // The condition follows "and", so it must be a bare predicate without its own "where".
  if (!m_list.condition.isEmpty()) sql += QStringLiteral(" and ") + m_list.condition;
  query.SetSQL(sql);
  query.SetParam(QStringLiteral("FID"), recordID);
  query.Open();
  if (query.IsEmpty()) return false;

  auto* fields = new QWidget;
  auto* form = new QFormLayout(fields);
  for (const QString& column : query.FieldNames()) {
    auto* edit = new QLineEdit(query.FieldByName(column).AsString(), fields);
    edit->setObjectName(QStringLiteral("edt_") + column);
    edit->setReadOnly(true);
    form->addRow(columnCaption(column), edit);
  }
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setWidget(fields);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(scroll);
  // Comes after setWidget, which puts the edits below this window where findChild can reach them.
  // A table without FName keeps the plain caption.
  if (auto* name = findChild<QLineEdit*>(QStringLiteral("edt_FName"))) setWindowTitle(m_list.caption + QStringLiteral(" - ") + name->text());
  return true;
}
