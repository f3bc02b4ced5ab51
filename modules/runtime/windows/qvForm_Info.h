#pragma once
// A small always-on-top progress window, 302 by 20 pixels of client area, white, centred on the
// screen, visible as soon as it is made. The caller sets its caption and the progress bar's
// maximum and position as the work proceeds, lets events run, and closes it when done.
#include <QWidget>

class QProgressBar;

class TForm_Info : public QWidget {
  Q_OBJECT
public:
  explicit TForm_Info(QWidget* owner = nullptr);
  QProgressBar* ProgressBar1;
};
