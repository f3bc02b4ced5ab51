#pragma once
// How the results of automatic backups read on screen: in the automatic-backup window for one set,
// in the main window's status bar for all of them (a failure outweighs any success).
#include "qvServerStore.h"

#include <QString>
#include <QVector>

// "上次自动备份：2025-03-02 02:10 成功" / "… 失败：<error>" / "上次自动备份：尚无".
QString qvAutoBackResultText(const std::optional<TqvAutoBackResult>& result);
// The status bar's text: the sets whose last automatic backup failed ("自动备份失败：名称 时间 错误",
// with "等N个帐套" when more failed), else the latest success ("自动备份成功：名称 时间 文件"), else
// nothing. Results of sets that are no longer registered or no longer backed up automatically are
// left out.
QString qvAutoBackStateText(const QVector<TqvServerListRow>& rows, const QVector<TqvAutoBackResult>& results);
