#pragma once
// The modal picture help "图解帮助": up to four captioned pictures, each on a page of its own,
// and the standing page about the field settings. It covers the shell's client area.
#include <QDialog>

class QLabel;
class QTabWidget;
class QWidget;

class TFBaseForm_ImageHelp : public QDialog {
  Q_OBJECT
  friend void ShowImageHelp(qint32, const QString&, const QString&, const QString&, const QString&, const QString&,
                            const QString&, const QString&, const QString&);

public:
  explicit TFBaseForm_ImageHelp(QWidget* owner = nullptr);

  QTabWidget* cxPageControl1;
  QWidget* cxTabSheet[4];
  QLabel* Image[4];
  QWidget* sheetFieldSet;
  QLabel* ImageFieldSet;

  // Whether the page of picture n (1..4) is shown.
  bool PageVisible(int n) const;

  void FormShow();

protected:
  void showEvent(QShowEvent* event) override;

private:
  QString PngFile1, PngFile2, PngFile3, PngFile4;
  QString PngCaption1, PngCaption2, PngCaption3, PngCaption4;
};

// Shows the picture help modally and frees it. An empty file leaves its page out; the type is
// not read by the window.
void ShowImageHelp(qint32 TypeID, const QString& PngFile1, const QString& PngFile2, const QString& PngFile3,
                   const QString& PngFile4, const QString& PngCaption1, const QString& PngCaption2,
                   const QString& PngCaption3, const QString& PngCaption4);
