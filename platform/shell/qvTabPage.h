#pragma once
// The page of one tab: a scroll area around the widget the module window lives in (its handle is
// the window's SheelHandle). The window covers that widget and never shrinks below what its layout
// needs (TFBaseForm::fillParent); in a tab shorter or narrower than that the page scrolls, so no
// box of a document is drawn over another or cut off out of reach.
#include <QScrollArea>

class TqvTabHost : public QWidget {
  Q_OBJECT
public:
  using QWidget::QWidget;
  // What the module windows in it need: the scroll area keeps the host at least that large.
  QSize minimumSizeHint() const override;

protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
};

class TqvTabPage : public QScrollArea {
  Q_OBJECT
public:
  explicit TqvTabPage(QWidget* parent = nullptr);
  TqvTabHost* Host() const { return m_host; }

private:
  TqvTabHost* m_host;
};
