// The base-data edit dialog, through a small dialog on the summary-text table: the order of the
// checks and their messages, the uniqueness test in add and edit mode, storing a new record with
// its log row, the edit mode's "save and exit", the opener's answer and a failing row write.
#include "qvBaseDataTestKit.h"
#include "qvDialogScript.h"
#include "controls/qvEditors.h"
#include "upkeep/qvFBaseForm_ComBase.h"
#include "qvTestDatabase.h"
#include "qvWindowDriver.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

class TTestNoteDialog : public TFBaseForm_ComBase {
public:
  explicit TTestNoteDialog(QWidget* owner = nullptr) : TFBaseForm_ComBase(owner) {
    auto* layout = new QVBoxLayout(Panel1);
    edt_FNo = editor("edt_FNo", 7, "lbl_FNo", "摘要编码(必填)：", layout);
    edt_FName = editor("edt_FName", 7, "lbl_FName", "科目名称(必填)：", layout);
    edt_FCode = editor("edt_FCode", 1 | 2, "lbl_FCode", "助记码：", layout);
    edt_Memo = editor("edt_Memo", 0, "lbl_Memo", "备注：", layout);
  }
  TqvTextEdit* edt_FNo;
  TqvTextEdit* edt_FName;
  TqvTextEdit* edt_FCode;
  TqvTextEdit* edt_Memo;

protected:
  void FormShow() override {
    TableSQL = QStringLiteral("select FID, FNo, FName, FCode from t_VoucherNote where FID = %1").arg(comID);
    TableName = QStringLiteral("t_VoucherNote");
    CaptionText = QStringLiteral("摘要");
    TFBaseForm_ComBase::FormShow();
    // As the dialogs with parts of their own load them after the base's show.
    if (IsAddEditDisplay != 1) edt_Memo->SetText(QStringLiteral("已载入"));
  }

private:
  TqvTextEdit* editor(const char* name, int tag, const char* labelName, const char* caption, QVBoxLayout* layout) {
    auto* label = new QLabel(QString::fromUtf8(caption), Panel1);
    label->setObjectName(QLatin1String(labelName));
    auto* e = new TqvTextEdit(Panel1);
    e->setObjectName(QLatin1String(name));
    e->Tag = tag;
    layout->addWidget(label);
    layout->addWidget(e);
    return e;
  }
};

class EditDialog : public TqvDatabaseSuite {
protected:
  void SetUp() override {
    TqvDatabaseSuite::SetUp();
    SqlExec("delete from t_VoucherNote where FID >= 500");
    SqlExec("insert into t_VoucherNote (FID, FNo, FName, FCode) values (500, 'N500', '提现', 'TX')");
  }
  // A dialog shown without its own modal loop, the way a test drives it.
  static std::unique_ptr<TTestNoteDialog> open(int mode, int id) {
    auto d = std::make_unique<TTestNoteDialog>();
    d->IsAddEditDisplay = mode;
    d->comID = id;
    d->show();
    return d;
  }
  static void fill(TTestNoteDialog& d, const char* no, const char* name, const char* code, const char* memo = "") {
    d.edt_FNo->SetText(QString::fromUtf8(no));
    d.edt_FName->SetText(QString::fromUtf8(name));
    d.edt_FCode->SetText(QString::fromUtf8(code));
    d.edt_Memo->SetText(QString::fromUtf8(memo));
  }
  TqvDialogScript script;
};

// Each row: what is typed, and the one message the save shows. The apostrophe is refused first,
// even in an editor that is neither required nor written; labels lose "(必填)：" or "：".
TEST_F(EditDialog, ChecksRunInOrderWithTheirLabelTexts) {
  struct Case { const char* no; const char* name; const char* code; const char* memo; const char* message; };
  const Case cases[] = {
      {"N1", "", "", "a'b", "备注含有'非法字符,不能保存"},
      {"N1", "x'y", "C", "", "科目名称含有'非法字符,不能保存"},
      {"N1", "", "C", "", "科目名称不能为空"},
      {"N1", "新摘要", "", "", "助记码不能为空"},
      {"N500", "提现", "C", "", "摘要编码已经存在,不能保存"},
  };
  for (const Case& c : cases) {
    auto d = open(1, -1);
    script.Clear();
    fill(*d, c.no, c.name, c.code, c.memo);
    d->act_save->trigger();
    EXPECT_EQ(script.Texts(), QStringList{QString::fromUtf8(c.message)}) << c.message;
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(d->FResultType);
  }
  EXPECT_EQ(SqlText("select count(*) from t_VoucherNote where FID >= 500"), QStringLiteral("1"));
}

TEST_F(EditDialog, UniquenessIgnoresTheRecordsOwnRowOnlyInEditMode) {
  auto d = open(2, 500);
  EXPECT_EQ(d->edt_FName->Text(), QStringLiteral("提现"));
  d->edt_FCode->SetText(QStringLiteral("TX2"));
  d->act_save->trigger();
  EXPECT_TRUE(script.Texts().isEmpty()) << script.LastText().toStdString();
  EXPECT_TRUE(d->FResultType);
  EXPECT_EQ(SqlText("select FCode from t_VoucherNote where FID = 500"), QStringLiteral("TX2"));
}

TEST_F(EditDialog, SaveAndAddStoresTheNextIdLogsItAndEmptiesTheEditors) {
  const int next = SqlText("select max(FID) + 1 from t_VoucherNote").toInt();
  auto d = open(1, -1);
  EXPECT_EQ(d->btnAdd->text(), QStringLiteral("保存并新增(&A)"));
  fill(*d, "N501", "转账", "ZZ");
  d->act_add->trigger();
  EXPECT_TRUE(script.Texts().isEmpty()) << script.LastText().toStdString();
  EXPECT_EQ(SqlText(QStringLiteral("select concat(FNo, ' ', FName, ' ', FCode) from t_VoucherNote where FID = %1").arg(next)),
            QStringLiteral("N501 转账 ZZ"));
  EXPECT_EQ(SqlText("select FWindow from zzsyslog where FMsgCont = '新增操作-FNO:N501'"), QStringLiteral("摘要"));
  EXPECT_EQ(LastSavedID, next);
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(d->comID, -1);
  EXPECT_TRUE(d->edt_FNo->Text().isEmpty());
  EXPECT_TRUE(d->FResultType);
}

TEST_F(EditDialog, EditModeSavesAndExitsLeavingTheIdInThePickResults) {
  qvDMBase->FSelectIDs.clear();
  auto d = open(2, 500);
  EXPECT_EQ(d->btnAdd->text(), QStringLiteral("保存并退出(&A)"));
  d->edt_FName->SetText(QStringLiteral("提现改"));
  d->act_add->trigger();
  EXPECT_FALSE(d->isVisible());
  EXPECT_EQ(d->result(), int(mrCancel));
  EXPECT_EQ(qvDMBase->FSelectIDs, QStringLiteral("500"));
  EXPECT_EQ(SqlText("select FName from t_VoucherNote where FID = 500"), QStringLiteral("提现改"));
}

TEST_F(EditDialog, LeavingWithExitAfterASaveStillAnswersTrue) {
  // The test dialog has no class of its own to the driver: it is found as the base dialog.
  WhenShown<TFBaseForm_ComBase>([](TFBaseForm_ComBase* w) {
    auto* d = static_cast<TTestNoteDialog*>(w);
    d->edt_FNo->SetText(QStringLiteral("N502"));
    d->edt_FName->SetText(QStringLiteral("退出前"));
    d->edt_FCode->SetText(QStringLiteral("TC"));
    d->act_add->trigger();
    d->act_exit->trigger();
  });
  EXPECT_TRUE(ShowComDialog<TTestNoteDialog>(1, -1, false));
}

// A row write the database refuses shows the failure, keeps the editors, writes nothing (not
// even the log row) and leaves the last saved id alone.
TEST_F(EditDialog, AFailingRowWriteRollsBackAndSaysSo) {
  LastSavedID = 4242;
  SqlExec("create trigger note_refuse before insert on t_VoucherNote for each row"
          " signal sqlstate '45000' set message_text = 'refused'");
  auto d = open(1, -1);
  fill(*d, "N503", "失败", "SB");
  d->act_save->trigger();
  SqlExec("drop trigger note_refuse");
  EXPECT_EQ(script.Texts(), QStringList{QStringLiteral("保存数据失败,请重试!")});
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(d->edt_FName->Text(), QStringLiteral("失败"));
  EXPECT_EQ(LastSavedID, 4242);
  EXPECT_FALSE(d->FResultType);
  EXPECT_EQ(SqlText("select count(*) from zzsyslog where FMsgCont like '%N503%'"), QStringLiteral("0"));
}

// 退出 and the close box ask before they drop what was typed (No, the default, keeps the dialog and
// the text); nothing typed, a text typed back as it was loaded, a view, or what a refused save
// kept asked for again, all as a user meets them.
TEST_F(EditDialog, ExitAsksBeforeTypedValuesAreDropped) {
  const QStringList asked{QStringLiteral("数据未保存,是否确认要关闭吗?")};
  const auto type = [](QWidget* box, const QString& text) {
    for (const QChar ch : text) {
      QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(box, &typed);
    }
  };
  const auto closeBox = [](QWidget* d) {
    QCloseEvent close;
    QSpontaneKeyEvent::setSpontaneous(&close);  // as the window system sends it (sendEvent would clear it)
    qApp->notify(d, &close);
  };
  auto loaded = open(2, 500);
  loaded->btnCancel->click();
  EXPECT_FALSE(loaded->isVisible());
  EXPECT_EQ(script.Count(), 0);

  auto typed = open(2, 500);
  type(typed->edt_FCode, QStringLiteral("改"));
  typed->btnCancel->click();
  EXPECT_TRUE(typed->isVisible());
  EXPECT_EQ(typed->edt_FCode->Text(), QStringLiteral("TX改"));
  closeBox(typed.get());
  EXPECT_TRUE(typed->isVisible());
  EXPECT_EQ(script.Texts(), asked + asked);
  QTest::keyClick(typed->edt_FCode, Qt::Key_Backspace);  // as it was loaded again
  typed->btnCancel->click();
  EXPECT_FALSE(typed->isVisible());
  EXPECT_EQ(script.Count(), 2);

  // A save refused for a missing code keeps the typed record: 退出 asks, Yes drops it.
  script.Clear();
  auto refused = open(1, -1);
  type(refused->edt_FName, QStringLiteral("未保存"));
  refused->act_save->trigger();
  ASSERT_TRUE(refused->isVisible());
  script.Answer(mrYes);
  refused->btnCancel->click();
  EXPECT_FALSE(refused->isVisible());
  EXPECT_EQ(script.Texts().mid(1), asked);
  EXPECT_EQ(SqlCount("select count(*) from t_VoucherNote where FName = '未保存'"), 0);

  script.Clear();
  auto view = open(3, 500);
  view->edt_Memo->setText(QStringLiteral("看"));
  closeBox(view.get());
  EXPECT_FALSE(view->isVisible());
  EXPECT_EQ(script.Count(), 0);
}

}  // namespace
