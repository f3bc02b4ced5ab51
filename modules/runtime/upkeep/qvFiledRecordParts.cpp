/*
 * Supplies the pieces a record dialog is put together from: label and editor rows, a code that
 * follows the name, and the select that loads one record.
 */
#include "upkeep/qvFiledRecordParts.h"

#include "controls/qvEditors.h"
#include "inputcode/IMCode.h"

#include <QGridLayout>
#include <QLabel>

QLabel* AddLabelledEditor(QGridLayout* grid, QWidget* editor, const QString& name, const QString& label, int tag, int row) {
  editor->setObjectName(name);
  editor->setProperty("Tag", tag);
  auto* l = new QLabel(label, editor->parentWidget());
  // The first four characters of the name are dropped as its prefix, so edt_FName gets lbl_FName.
  l->setObjectName(QStringLiteral("lbl_") + name.mid(4));
  grid->addWidget(l, row, 0);
  grid->addWidget(editor, row, 1);
  return l;
}

void LinkInputCode(TqvTextEdit* name, TqvTextEdit* code) {
  // The code editor is the connection's context, so the link ends when it is destroyed; a name
  // change overwrites a code typed by hand.
  QObject::connect(name, &QLineEdit::textChanged, code, [name, code] { code->SetText(GetIMCode(name->Text().trimmed())); });
}

QString FiledRecordSql(const QString& table, const QString& groupTable, int id) {
  // The left join keeps a record whose category row is missing; FGroupName is then null.
  return QStringLiteral("select T1.FgroupID, T2.FName as FGroupName, T1.FID, T1.FNo, T1.FName, T1.FCode, T1.FIsActive,"
                        " T1.FRefNumber from %1 T1 left join %2 T2 on T1.FGroupID = T2.FID where T1.FID = %3")
      .arg(table, groupTable)
      .arg(id);
}
