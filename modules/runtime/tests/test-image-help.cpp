// The picture help window: the pages shown for the files given, the standing field-settings page,
// the message to the shell's main window and the geometry over its client area.
#include "qvDMBase.h"
#include "qvRecordingShell.h"
#include "qvSettings.h"
#include "qvWindowDriver.h"
#include "windows/qvFBaseForm_ImageHelp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTabWidget>

namespace {
struct Seen {
  bool shown = false;
  bool pages[4] = {};
  QString captions[4];
  bool pictures[4] = {};
  bool fieldSetPage = false;
  bool fieldSetPicture = false;
  QRect geometry;
  int activePage = -1;
};

// Opens the window modally and notes what it shows; the driver closes it.
Seen showAndRead(const QString& f1, const QString& f2, const QString& c1, const QString& c2) {
  Seen seen;
  WhenShown<TFBaseForm_ImageHelp>([&](TFBaseForm_ImageHelp* w) {
    seen.shown = true;
    for (int i = 0; i < 4; ++i) {
      seen.pages[i] = w->PageVisible(i + 1);
      seen.captions[i] = w->cxPageControl1->tabText(i);
      seen.pictures[i] = !w->Image[i]->pixmap().isNull();
    }
    seen.fieldSetPage = w->cxPageControl1->isTabVisible(w->cxPageControl1->indexOf(w->sheetFieldSet));
    seen.fieldSetPicture = !w->ImageFieldSet->pixmap().isNull();
    seen.geometry = w->geometry();
    seen.activePage = w->cxPageControl1->currentIndex();
  });
  ShowImageHelp(0, f1, f2, QString(), QString(), c1, c2, QString(), QString());
  return seen;
}

QString writePng(const QString& path) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QImage image(4, 4, QImage::Format_RGB32);
  image.fill(Qt::blue);
  image.save(path, "PNG");
  return path;
}
}  // namespace

TEST(ImageHelp, PagesFollowTheFilesGivenAndTheShellIsToldFirst) {
  TqvDMBase dm;
  qvDMBase = &dm;
  TqvRecordingShell shell;
  dm.FMainFormHandle = shell.MainHandle();
  dm.FMainLeft = 10;
  dm.FMainTop = 20;
  dm.FMainWidth = 700;
  dm.FMainHeight = 500;
  QDir(qvProgramPath(QStringLiteral("Help"))).removeRecursively();

  // No help folder: the field-settings page is there but empty; only the first file given.
  const QString first = writePng(QDir::tempPath() + QStringLiteral("/qv-image-help/来源单选择.png"));
  Seen seen = showAndRead(first, QString(), QStringLiteral("来源单选择图解帮助"), QString());
  ASSERT_TRUE(seen.shown);
  EXPECT_TRUE(seen.pages[0]);
  EXPECT_EQ(seen.captions[0], QStringLiteral("来源单选择图解帮助"));
  EXPECT_TRUE(seen.pictures[0]);
  for (int i = 1; i < 4; ++i) EXPECT_FALSE(seen.pages[i]) << i;
  EXPECT_TRUE(seen.fieldSetPage);
  EXPECT_FALSE(seen.fieldSetPicture);
  EXPECT_EQ(seen.activePage, 0);
  EXPECT_EQ(seen.geometry, QRect(10, 23, 700, 497));
  ASSERT_EQ(shell.MessagesOf(1039).size(), 1);
  EXPECT_EQ(shell.MessagesOf(1039).at(0).wParam, 0);
  EXPECT_EQ(shell.MessagesOf(1039).at(0).lParam, 0);

  // A file that does not exist still shows its captioned page, without a picture; the standing
  // picture comes from the help folder.
  writePng(qvProgramPath(QStringLiteral("Help/自定义字段设置.png")));
  seen = showAndRead(first, QStringLiteral("/no/such/file.png"), QStringLiteral("一"), QStringLiteral("二"));
  EXPECT_TRUE(seen.pages[1]);
  EXPECT_EQ(seen.captions[1], QStringLiteral("二"));
  EXPECT_FALSE(seen.pictures[1]);
  EXPECT_TRUE(seen.fieldSetPicture);
  QDir(qvProgramPath(QStringLiteral("Help"))).removeRecursively();
  qvDMBase = nullptr;
}
