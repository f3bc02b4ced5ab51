/*
 * Builds the progress window whole in its constructor and shows it there, so the caller only has
 * to move the bar and close it.
 */
#include "qvForm_Info.h"

#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>

TForm_Info::TForm_Info(QWidget* owner)
    : QWidget(owner, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint |
                         Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("Form_Info"));
  // Closing only hides the window, so its maker still owns it and deletes it, or lets its parent
  // do so.
  setAttribute(Qt::WA_DeleteOnClose, false);
  setWindowTitle(QStringLiteral("正在获取参数......"));
  setFixedSize(302, 20);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
  setAutoFillBackground(true);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setGeometry(0, 0, 302, 20);
  ProgressBar1->setTextVisible(false);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
  }
  show();
}
