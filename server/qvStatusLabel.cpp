/*
 * Draws a text cut to the label's present width while QLabel keeps the whole of it, so a resize
 * needs no new text: the next paint measures and shortens again.
 */
#include "qvStatusLabel.h"

#include <QPainter>

TqvStatusLabel::TqvStatusLabel(QWidget* parent) : QLabel(parent) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void TqvStatusLabel::SetText(const QString& text) {
  setText(text);
  setToolTip(text);
}

QString TqvStatusLabel::ShownText() const {
  return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

QSize TqvStatusLabel::minimumSizeHint() const {
  const QSize whole = QLabel::minimumSizeHint();
  // qMin keeps a text shorter than the sample from claiming the sample's width.
  return {qMin(whole.width(), fontMetrics().horizontalAdvance(QStringLiteral("自动…"))), whole.height()};
}

void TqvStatusLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(palette().color(foregroundRole()));
  painter.drawText(contentsRect(), int(Qt::AlignLeft | Qt::AlignVCenter), ShownText());
}
