/*
 * Seeds t_comFieldName with the default caption, position and visibility of a bill type's fields.
 * InitBillFieldNames walks the header catalogue and then the line catalogue of the bill kind, and
 * the rows of both end in addRow, which inserts only what is missing. Running it again therefore
 * leaves existing rows as they are.
 */
#include "qvBillGridTableField.h"

#include "catalogue/qvBillKinds.h"
#include "qvDBHelpers.h"

namespace {
// A field counts as present by its name and bill type alone, whether it belongs to the header or
// the lines. A name found in both catalogues is therefore stored once, as a header field, because
// InitBillFieldNames adds those first.
bool addRow(int billType, const QString& billTypeName, int formOrList, const QString& fieldName,
            const QString& caption, bool isSystem, int position, bool isShown) {
  TqvQuery* q = ToolQuery();
  const int found = OpenQuery(q, QStringLiteral("select FID from t_comFieldName where FFieldName = :field and "
                                                "FBillTypeID = :type"),
                              {{QStringLiteral("field"), fieldName}, {QStringLiteral("type"), billType}});
  // Present, or unknown because the look-up failed: nothing is written.
  if (found != 0) return false;
  const int id = GetNextID(QStringLiteral("t_comfieldname"), QStringLiteral("FID"));
  if (id <= 0) return false;
  return ExecQuery(q,
                   QStringLiteral("insert into t_comFieldName (FID, FBillTypeID, FFormOrListID, FBillTypeName, "
                                  "FFieldName, FDefaultName, FIsSystem, FSystemSID, FDefaultIsShow) values (:id, "
                                  ":type, :formOrList, :typeName, :field, :caption, :system, :position, :shown)"),
                   {{QStringLiteral("id"), id},
                    {QStringLiteral("type"), billType},
                    {QStringLiteral("formOrList"), formOrList},
                    {QStringLiteral("typeName"), billTypeName},
                    {QStringLiteral("field"), fieldName},
                    {QStringLiteral("caption"), caption},
                    {QStringLiteral("system"), isSystem ? 1 : 0},
                    {QStringLiteral("position"), position},
                    {QStringLiteral("shown"), isShown ? 1 : 0}});
}
}  // namespace

void AddFormFieldNames(int billType, const QString& billTypeName) {
  // 0 in FFormOrListID marks a header field; AddListFieldName passes 1 for a line field.
  for (const TqvFieldCatalogueRow& r : qvFieldCatalogue::Header)
    addRow(billType, billTypeName, 0, r.fieldName, r.defaultName, r.system, r.position, r.shown);
}

bool AddListFieldName(int billType, const QString& billTypeName, const QString& fieldName, const QString& caption,
                      bool isSystem, int position, bool isShown) {
  return addRow(billType, billTypeName, 1, fieldName, caption, isSystem, position, isShown);
}

void InitBillFieldNames(int billType, const QString& billTypeName) {
  const TqvFieldCatalogue* catalogue = BillKind(billType).fieldCatalogue;
  // A kind without a line catalogue gets no rows at all, not even the header ones.
  if (!catalogue) return;
  AddFormFieldNames(billType, billTypeName);
  for (const TqvFieldCatalogueRow& r : *catalogue)
    AddListFieldName(billType, billTypeName, r.fieldName, r.defaultName, r.system, r.position, r.shown);
}
