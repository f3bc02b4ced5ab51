/*
 * Reads one system parameter into a QVariant. ReadSysParam fetches the row, picks the value column
 * by FTypeID and converts it; GetSysParam narrows its three answers to a yes or no. A caller that
 * must act differently on a missing parameter and a failed read needs ReadSysParam, since
 * GetSysParam answers false for both.
 */
#include "qvSysParam.h"

#include "qvDBHelpers.h"
#include "qvDMBase.h"

QDateTime qvZeroDateTime() { return QDateTime(QDate(1899, 12, 30), QTime(0, 0)); }

bool GetSysParam(const QString& name, QVariant& value) { return ReadSysParam(name, value) == TqvParamRead::Found; }

TqvParamRead ReadSysParam(const QString& name, QVariant& value) {
  value = QVariant();
  if (!qvDMBase) return TqvParamRead::Failed;
  TqvQuery* q = ToolQuery();
  const int n = OpenQuery(q,
                          QStringLiteral("select FTypeID, FIntValue, FBoolValue, FCharValue, FFloatValue, FDatetimeValue "
                                         "from t_comparameters where FName = :name"),
                          {{QStringLiteral("name"), name.trimmed()}});
  // The two tests stay apart because a negative count is a failed query, while zero is a parameter
  // that does not exist.
  if (n < 0) return TqvParamRead::Failed;
  if (n == 0) return TqvParamRead::Missing;
  try {
    switch (q->FieldByName(QStringLiteral("FTypeID")).AsInteger()) {
      case 1:
        value = q->FieldByName(QStringLiteral("FIntValue")).AsInteger();
        break;
      case 2:
        value = q->FieldByName(QStringLiteral("FBoolValue")).AsBoolean() ? 1 : 0;
        break;
      case 3:
        value = q->FieldByName(QStringLiteral("FCharValue")).AsString();
        break;
      case 4:
        value = q->FieldByName(QStringLiteral("FFloatValue")).AsFloat();
        break;
      case 5: {
        const TqvField f = q->FieldByName(QStringLiteral("FDatetimeValue"));
        QDateTime dt = f.AsDateTime();
        value = dt.isValid() ? dt : qvZeroDateTime();
        break;
      }
      default:
        break;
    }
  } catch (...) {
    // Reading a field may throw although the row was found; the value is emptied so that Failed
    // always comes with an empty one.
    value = QVariant();
    return TqvParamRead::Failed;
  }
  return TqvParamRead::Found;
}
