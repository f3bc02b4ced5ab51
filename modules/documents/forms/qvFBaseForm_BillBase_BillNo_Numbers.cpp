// Bill numbers of the numbered document: the proposal shown for a new document, the number the
// save stores (drawn from the locked counter inside the save's transaction) and the save's tests
// of the number and the date.
#include "qvBillNumbers.h"
#include "qvDBHelpers.h"
#include "qvDMBase.h"
#include "qvFBaseForm_BillBase_BillNo.h"
#include "qvMessageDlg.h"

#include "controls/qvEditors.h"

QDate TFBaseForm_BillBase_BillNo::ServerBillDate(QString& yearMonth) {
  const QDate date = GetServerDate(yearMonth);
  if (date.isValid()) return date;
  // Without the server's clock the proposal falls back to the workstation's; the number drawn at
  // save still takes the server's month.
  const QDate today = QDate::currentDate();
  yearMonth = today.toString(QStringLiteral("yyyyMM"));
  return today;
}

void TFBaseForm_BillBase_BillNo::ProposeBillNo() {
  QString yearMonth;
  edt_FBillDate->SetDate(ServerBillDate(yearMonth));
  FInitBillNo = ProposedBillNo(yearMonth);
  edt_FBillNo->setText(FInitBillNo);
  edt_FBillerName->setText(qvDMBase ? qvDMBase->FUserName : QString());
}

QString TFBaseForm_BillBase_BillNo::ProposedBillNo(const QString& yearMonth) {
  if (FBillStatusID != 1) return {};
  TqvQuery* q = ToolQuery();
  QString prefix;
  if (OpenQuery(q, QStringLiteral("select FID, FPreCode from T_BillType where FBillTypeNo = :code"),
                {{QStringLiteral("code"), FBillTypeNo}}) > 0) {
    FBillTableTypeID = q->FieldByName(QStringLiteral("FID")).AsInteger();
    prefix = q->FieldByName(QStringLiteral("FPreCode")).AsString();
  }
  if (OpenQuery(q, QStringLiteral("select FCurNo from T_BillCode where FBillTypeID = :type and FYearMonth = :ym"),
                {{QStringLiteral("type"), FBillTableTypeID}, {QStringLiteral("ym"), yearMonth}}) <= 0)
    return prefix + yearMonth + DefNo;
  const qint64 counter = q->FieldByName(QStringLiteral("FCurNo")).AsLargeInt() + 1;
  return prefix + yearMonth + QString::number(counter).rightJustified(NoLength, QLatin1Char('0'));
}

QString TFBaseForm_BillBase_BillNo::MakeBillNo(const QString& number) {
  const bool proposal = FBillStatusID == 1 && FBillID == 0 && number == FInitBillNo;
  if (!proposal) {
    // A typed or stored number is tested again under a lock, so two saves cannot both take it.
    if (!qvIsPlainIdentifier(FFormTableName)) return {};
    TqvQuery* q = ToolQuery();
    const int n = OpenQuery(q,
                            QStringLiteral("select FID from `%1` where FBillNo = :no and FID <> :id for update")
                                .arg(FFormTableName),
                            {{QStringLiteral("no"), number}, {QStringLiteral("id"), FBillID}});
    if (n < 0) return {};
    if (n > 0) {
      FSaveFailure = QStringLiteral("单据编号已经存在,请修改");
      return {};
    }
    FMadeBillNo = number;
    return number;
  }
  QString drawn;
  if (!DrawBillNo(FBillTypeNo, FFormTableName, drawn)) return {};
  FMadeBillNo = drawn;
  return drawn;
}

bool TFBaseForm_BillBase_BillNo::CheckBillNo(const QString& number) {
  if (number.isEmpty()) {
    MessageDlg(QStringLiteral("单据编号不能为空"), mtInformation, mbOK);
    edt_FBillNo->setFocus();
    return false;
  }
  if (number == FInitBillNo) return true;
  if (!qvIsPlainIdentifier(FFormTableName)) return false;
  const int n = OpenQuery(ToolQuery(),
                          QStringLiteral("select FID from `%1` where FBillNo = :no and FID <> :id").arg(FFormTableName),
                          {{QStringLiteral("no"), number}, {QStringLiteral("id"), FBillID}});
  if (n == 0) return true;
  // A read that failed tells nothing about the number: the user is told so, not that it is taken.
  if (n < 0) MessageDlg(QStringLiteral("读取单据编号失败,不能保存,请重试"), mtWarning, mbOK);
  else MessageDlg(QStringLiteral("单据编号已经存在,请修改"), mtInformation, mbOK);
  edt_FBillNo->setFocus();
  return false;
}

bool TFBaseForm_BillBase_BillNo::ConfirmBillDate() {
  const QDate date = edt_FBillDate->Date();
  if (!date.isValid() || qAbs(QDate::currentDate().year() - date.year()) < 3) return true;
  return MessageDlg(QStringLiteral("检测到您输入的单据日期跨越比较大，请确认是否正确？"), mtConfirmation, mbYesNo) != mrNo;
}
