#include "qvHelp.h"

#include "qvMessageDlg.h"
#include "qvProcessDelay.h"
#include "qvSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QUrl>

QString HelpPagePath(const QString& topic) { return qvHelpPagePath(QStringLiteral("Help"), topic); }

void ShowHelp(const QString& topic) { qvShowHelpPage(QStringLiteral("Help"), topic); }

void ShowVideoHelp(const QString& caption, QWidget* parent) {
  const QString name = caption.trimmed();
  const bool plain = !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
                     !name.contains(QStringLiteral(".."));
  const QString path = QDir(qvProgramPath(QStringLiteral("Help"))).filePath(name + QStringLiteral(".mp4"));
  if (!plain || !QFileInfo(path).isFile()) {
    MessageDlg(QStringLiteral("没有找到视频帮助文件"), mtInformation, mbOK);
    return;
  }
  // A framed panel over the middle of the window it helps, not a bare line in the screen's corner.
  auto* wait = new QLabel(QStringLiteral("正在打开视频帮助，请稍等......"), parent, Qt::FramelessWindowHint | Qt::Dialog);
  wait->setObjectName(QStringLiteral("TFBaseForm_VideoWait"));
  wait->setFrameStyle(QFrame::Box | QFrame::Plain);
  wait->setMargin(20);
  wait->setAlignment(Qt::AlignCenter);
  wait->adjustSize();
  if (parent) wait->move(parent->window()->frameGeometry().center() - wait->rect().center());
  wait->show();
  ProcessDelay(1000);
  wait->close();
  wait->deleteLater();
  // The file is there: a failure is the desktop's, which has no program for it.
  if (!qvOpenUrl(QUrl::fromLocalFile(path)))
    MessageDlg(QStringLiteral("无法打开视频帮助文件：") + QDir::toNativeSeparators(path), mtInformation, mbOK);
}
