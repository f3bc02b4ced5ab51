// The digest a window keeps of a stored document (ReadDocumentDigest): read twice, with or without
// the lock, the same rows give the same digest; any one cell of the header or of a line written
// otherwise, a line added, removed or moved to another document gives another one. The line table
// is read from the bytes the server sent, so a value the server shows otherwise (a decimal's
// last place, a NULL against an empty text, a letter's case) counts as written otherwise.
#include "qvDocumentRows.h"
#include "qvBillState.h"
#include "qvRollbackSuite.h"
#include "qvTestSql.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

namespace {
constexpr int kForm = 8101;
constexpr int kOtherForm = 8102;

class DocumentRowsTest : public TqvRollbackSuite {
protected:
  void RestartCase() override {
    TqvRollbackSuite::RestartCase();
    for (int form : {kForm, kOtherForm})
      SqlExec(QStringLiteral("insert into t_LossGainForm (FID, FBillNo, FNote, FIsChecked) values (:id, :no, '说明', 0)"),
              {{QStringLiteral("id"), form}, {QStringLiteral("no"), QStringLiteral("DR%1").arg(form)}});
    for (int line = 1; line <= 3; ++line)
      SqlExec(QStringLiteral("insert into t_LossGainList (FID, FSID, FFormID, FProductID, FNumber, FPrice, FBatchNo1, FNote) "
                             "values (:id, :sid, :form, 7, 3, 7.5, 'b1', NULL)"),
              {{QStringLiteral("id"), 8100 + line}, {QStringLiteral("sid"), line}, {QStringLiteral("form"), kForm}});
  }
  static QByteArray Digest(bool lock, TqvStoredFlags* flags = nullptr) {
    return ReadDocumentDigest(*DM()->UniConnection1, QStringLiteral("t_LossGainForm"),
                              {{QStringLiteral("t_LossGainList"), QStringLiteral("FFormID")}}, kForm, lock, flags);
  }
};

TEST_F(DocumentRowsTest, TheSameRowsGiveTheSameDigestLockedOrNot) {
  TqvStoredFlags flags;
  const QByteArray read = Digest(false);
  EXPECT_FALSE(read.isEmpty());
  EXPECT_EQ(Digest(true, &flags), read);
  EXPECT_TRUE(flags.found);
  EXPECT_FALSE(flags.checked);
  // A line written again with the values it held is the same line.
  SqlExec(QStringLiteral("update t_LossGainList set FNumber = 3.000000, FBatchNo1 = 'b1' where FFormID = :form"),
          {{QStringLiteral("form"), kForm}});
  EXPECT_EQ(Digest(true), read);
}

TEST_F(DocumentRowsTest, AnyCellLineOrHeaderWrittenOtherwiseGivesAnotherDigest) {
  const char* const writes[] = {
      "update t_LossGainList set FNumber = 3.000001 where FID = 8102",
      "update t_LossGainList set FNote = '' where FID = 8103",
      "update t_LossGainList set FBatchNo1 = 'B1' where FID = 8101",
      "update t_LossGainList set FBatchNo1 = NULL where FID = 8101",
      "update t_LossGainList set FSID = 4 where FID = 8103",
      "update t_LossGainList set FFormID = 8102 where FID = 8102",
      "delete from t_LossGainList where FID = 8101",
      "insert into t_LossGainList (FID, FSID, FFormID, FProductID, FNumber) values (8104, 4, 8101, 7, 0)",
      "update t_LossGainForm set FNote = '说明 ' where FID = 8101",
      "update t_LossGainForm set FIsChecked = 1 where FID = 8101",
  };
  for (const char* write : writes) {
    SCOPED_TRACE(write);
    RestartCase();
    const QByteArray before = Digest(false);
    SqlExec(QString::fromLatin1(write));
    EXPECT_NE(Digest(true), before);
  }
  // Another document's lines are no part of it.
  RestartCase();
  const QByteArray before = Digest(false);
  SqlExec(QStringLiteral("insert into t_LossGainList (FID, FSID, FFormID, FProductID, FNumber) values (8105, 1, :other, 7, 1)"),
          {{QStringLiteral("other"), kOtherForm}});
  EXPECT_EQ(Digest(true), before);
}

TEST_F(DocumentRowsTest, AGoneHeaderGivesNoDigest) {
  SqlExec(QStringLiteral("delete from t_LossGainForm where FID = :form"), {{QStringLiteral("form"), kForm}});
  TqvStoredFlags flags;
  EXPECT_TRUE(Digest(true, &flags).isEmpty());
  EXPECT_FALSE(flags.found);
}
}  // namespace
