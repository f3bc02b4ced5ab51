#pragma once
// A text of the main window's status bar: it keeps its whole text (text(), the tooltip) and draws
// what fits its width, cut at the end with "…", so that a long text never spills over the window's
// edge or is clipped in the middle of a character. It may be made as narrow as a few characters;
// given room, it takes its whole text's width.
#include <QLabel>

class TqvStatusLabel : public QLabel {
  Q_OBJECT

public:
  explicit TqvStatusLabel(QWidget* parent = nullptr);

  // Sets the text and the tooltip that shows it whole.
  void SetText(const QString& text);
  // The text as drawn at the label's width.
  QString ShownText() const;

  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;
};
