// The template design window: the one-time backup before the first save, saving over the
// template, "退出" changing nothing, and stopping when the backup or the save cannot be written.
#include "printing/qvDefaultBillTemplates.h"
#include "qvDialogScript.h"
#include "printing/qvFBaseForm_BillReport_Designer.h"
#include "qvRecordingShell.h"
#include "qvReport.h"
#include "qvReportDesigner.h"
#include "printing/qvReportsPath.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTableWidget>
#include <QTimer>
#include <functional>

namespace {

const QString kFile = QStringLiteral("进货单(标准).grf");

QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ReportDesignerWindow : public ::testing::Test {
protected:
  void SetUp() override {
    QDir(qvReportsFolder()).removeRecursively();
    QDir().mkpath(qvReportsPath("Bill"));
    ASSERT_TRUE(qvDefaultBillTemplate(3002, 1).SaveToFile(templatePath()));
    original = readAll(templatePath());
  }
  QString templatePath() const { return qvReportsPath("Bill/" + kFile); }
  QString backup() const { return qvReportsPath("BillBak/" + kFile); }

  // Opens the window on the template, lets `edit` work on it while it is shown and answers the
  // window's modal result.
  int design(const std::function<void(TFBaseForm_BillReport_Designer&)>& edit, const QString& path = {}) {
    TFBaseForm_BillReport_Designer window;
    window.FTemplaceDirFileName = path.isEmpty() ? templatePath() : path;
    window.FTemplaceFileName = kFile;
    window.FMainHandle = shell.MainHandle();
    QTimer::singleShot(0, &window, [&] {
      edit(window);
      if (window.isVisible()) window.act_Close->trigger();
    });
    return window.ShowModal();
  }

  static void renameFirstColumn(TFBaseForm_BillReport_Designer& w, const QString& caption) {
    w.GRDesigner1->ColumnTable()->item(0, 2)->setText(caption);
  }

  TqvRecordingShell shell;
  QByteArray original;
};

}  // namespace

TEST_F(ReportDesignerWindow, FirstSaveKeepsTheOriginalOnceLaterSavesLeaveIt) {
  TqvDialogScript dialogs;
  ASSERT_FALSE(QDir(qvReportsPath("BillBak")).exists());  // the folder is made by the first save
  EXPECT_EQ(design([](auto& w) {
              EXPECT_EQ(w.windowTitle(), "模板设计");
              renameFirstColumn(w, "行号");
              w.act_Post->trigger();
            }),
            mrOk);
  EXPECT_EQ(dialogs.Texts(), QStringList({"修改保存成功"}));
  EXPECT_EQ(shell.MessagesOf(qvMsg::CoverClient).size(), 1);
  EXPECT_EQ(readAll(backup()), original);
  TqvReportTemplate saved;
  ASSERT_TRUE(saved.LoadFromFile(templatePath()));
  EXPECT_EQ(saved.grid.columns.first().caption, "行号");

  EXPECT_EQ(design([](auto& w) {
              renameFirstColumn(w, "No.");
              w.act_Post->trigger();
            }),
            mrOk);
  EXPECT_EQ(readAll(backup()), original);  // still the template as it was before any design
  ASSERT_TRUE(saved.LoadFromFile(templatePath()));
  EXPECT_EQ(saved.grid.columns.first().caption, "No.");
  // No temporary file is left beside the template.
  EXPECT_EQ(QDir(qvReportsPath("Bill")).entryList(QDir::Files), QStringList({kFile}));
}

TEST_F(ReportDesignerWindow, ExitChangesNothing) {
  TqvDialogScript dialogs;
  EXPECT_EQ(design([](auto& w) {
              renameFirstColumn(w, "改了");
              w.act_Close->trigger();
            }),
            mrCancel);
  EXPECT_EQ(readAll(templatePath()), original);
  EXPECT_FALSE(QFile::exists(backup()));
  EXPECT_TRUE(dialogs.Texts().isEmpty());
}

TEST_F(ReportDesignerWindow, NoSaveWithoutABackup) {
  // A file where the backup folder should be: the backup cannot be made.
  QFile blocker(qvReportsPath("BillBak"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  TqvDialogScript dialogs;
  EXPECT_EQ(design([](auto& w) {
              renameFirstColumn(w, "改了");
              w.act_Post->trigger();
              EXPECT_TRUE(w.isVisible());  // the window stays
            }),
            mrCancel);
  ASSERT_EQ(dialogs.Count(), 1);
  EXPECT_TRUE(dialogs.LastText().startsWith("备份打印文件失败"));
  EXPECT_EQ(readAll(templatePath()), original);
}

TEST_F(ReportDesignerWindow, AFailedWriteIsNotReportedAsSuccess) {
  // The backup exists, but the template's folder is gone: the write fails.
  QDir().mkpath(qvReportsPath("BillBak"));
  QFile::copy(templatePath(), backup());
  const QString gone = qvReportsPath("Gone/" + kFile);
  QDir().mkpath(qvReportsPath("Gone"));
  QFile::copy(templatePath(), gone);
  TqvDialogScript dialogs;
  EXPECT_EQ(design(
                [](auto& w) {
                  QDir(qvReportsPath("Gone")).removeRecursively();
                  w.act_Post->trigger();
                },
                gone),
            mrCancel);
  ASSERT_EQ(dialogs.Count(), 1);
  EXPECT_TRUE(dialogs.LastText().startsWith("保存打印文件失败"));
  EXPECT_FALSE(dialogs.Texts().contains("修改保存成功"));
}

TEST_F(ReportDesignerWindow, BaseDataTemplatesBackUpIntoTheirOwnFolder) {
  TqvDialogScript dialogs;
  TFBaseForm_BillReport_Designer window;
  window.FTemplaceDirFileName = templatePath();
  window.FTemplaceFileName = kFile;
  window.FTempDir = "ComBak";
  QTimer::singleShot(0, &window, [&] { window.act_Post->trigger(); });
  EXPECT_EQ(window.ShowModal(), mrOk);
  EXPECT_EQ(readAll(qvReportsPath("ComBak/" + kFile)), original);
  EXPECT_FALSE(QFile::exists(backup()));
}
