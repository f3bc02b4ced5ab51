/*
 * Builds a tabbed dialog of four picture pages followed by the field-settings page, and fills it
 * when it is shown. ShowImageHelp stores the file names and captions in the window before exec(),
 * because FormShow, started by showEvent, reads them from there. Picture n sits at tab index n -
 * 1, which ties files, captions, labels and PageVisible together.
 */
#include "windows/qvFBaseForm_ImageHelp.h"

#include "qvDMBase.h"
#include "qvSettings.h"
#include "qvWindows.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Adds one page and answers its label; the page itself goes out through `page`. Both have Qt
// parents, so the tab widget frees them.
QLabel* imagePage(QTabWidget* pages, QWidget** page, const QString& pageName, const QString& imageName,
                  const QString& caption) {
  *page = new QWidget(pages);
  (*page)->setObjectName(pageName);
  auto* layout = new QVBoxLayout(*page);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* image = new QLabel(*page);
  image->setObjectName(imageName);
  image->setAlignment(Qt::AlignCenter);
  layout->addWidget(image);
  pages->addTab(*page, caption);
  return image;
}
}  // namespace

TFBaseForm_ImageHelp::TFBaseForm_ImageHelp(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("FBaseForm_ImageHelp"));
  setWindowTitle(QStringLiteral("图解帮助"));
  resize(818, 432);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  cxPageControl1 = new QTabWidget(this);
  cxPageControl1->setObjectName(QStringLiteral("cxPageControl1"));
  layout->addWidget(cxPageControl1);
  // Added before the field-settings page, so that tab index i stays picture i + 1; FormShow and
  // PageVisible rely on it.
  for (int i = 0; i < 4; ++i)
    Image[i] = imagePage(cxPageControl1, &cxTabSheet[i], QStringLiteral("cxTabSheet%1").arg(i + 1),
                         QStringLiteral("Image%1").arg(i + 1), QString());
  ImageFieldSet = imagePage(cxPageControl1, &sheetFieldSet, QStringLiteral("sheetFieldSet"),
                            QStringLiteral("ImageFieldSet"), QStringLiteral("  自定义设置  "));
  cxPageControl1->setCurrentIndex(0);
}

bool TFBaseForm_ImageHelp::PageVisible(int n) const {
  return n >= 1 && n <= 4 && cxPageControl1->isTabVisible(n - 1);
}

void TFBaseForm_ImageHelp::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, such as a restore after minimising, and
  // must not load the pictures again.
  if (!event->spontaneous()) FormShow();
}

void TFBaseForm_ImageHelp::FormShow() {
  if (qvDMBase) {
    SendMessage(qvDMBase->FMainFormHandle, qvMsg::CoverClient, 0, 0);
    // Three pixels come off the top and off the height, so the bottom edge stays level with the
    // shell's area.
    setGeometry(qvDMBase->FMainLeft, qvDMBase->FMainTop + 3, qvDMBase->FMainWidth, qvDMBase->FMainHeight - 3);
  }
  const QString fieldSet = qvProgramPath(QStringLiteral("Help/自定义字段设置.png"));
  if (QFileInfo::exists(fieldSet)) ImageFieldSet->setPixmap(QPixmap(fieldSet));
  const QString files[] = {PngFile1, PngFile2, PngFile3, PngFile4};
  const QString captions[] = {PngCaption1, PngCaption2, PngCaption3, PngCaption4};
  for (int i = 0; i < 4; ++i) {
    const QString file = files[i].trimmed();
    // Only an empty name hides the page. A name whose file does not exist keeps its page and
    // caption, without a picture.
    if (file.isEmpty()) {
      cxPageControl1->setTabVisible(i, false);
      continue;
    }
    cxPageControl1->setTabText(i, captions[i]);
    if (QFileInfo::exists(file)) Image[i]->setPixmap(QPixmap(file));
  }
}

void ShowImageHelp(qint32, const QString& PngFile1, const QString& PngFile2, const QString& PngFile3,
                   const QString& PngFile4, const QString& PngCaption1, const QString& PngCaption2,
                   const QString& PngCaption3, const QString& PngCaption4) {
  TFBaseForm_ImageHelp window(QApplication::activeWindow());
  window.PngFile1 = PngFile1;
  window.PngFile2 = PngFile2;
  window.PngFile3 = PngFile3;
  window.PngFile4 = PngFile4;
  window.PngCaption1 = PngCaption1;
  window.PngCaption2 = PngCaption2;
  window.PngCaption3 = PngCaption3;
  window.PngCaption4 = PngCaption4;
  window.exec();
}
