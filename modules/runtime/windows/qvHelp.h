#pragma once
// Help pages of the modules: HTML files under Help/ in the program folder, opened through the help
// opener of the form kit (tests replace it with SetHelpOpener).
#include "qvHelpPages.h"

class QWidget;

// The page file of a topic: Help/<trimmed topic>.htm, the topic made one plain file name.
QString HelpPagePath(const QString& topic);
// Opens the topic's page; when the page is missing or cannot be opened, shows
// "没有找到对应的帮助文档".
void ShowHelp(const QString& topic);

// The video help of a window: the media file Help/<caption>.mp4, opened (never run) through the
// same opener after a borderless wait window "正在打开视频帮助，请稍等......" (named
// "TFBaseForm_VideoWait") has shown for a second over the middle of `parent`'s window; a caption
// that is no plain file name or a missing file shows "没有找到视频帮助文件", a file the desktop
// cannot open "无法打开视频帮助文件：" with its path.
void ShowVideoHelp(const QString& caption, QWidget* parent);
