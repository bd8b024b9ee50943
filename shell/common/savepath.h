#pragma once
// Asks where to save a file the user exports (a grid, a chart, a printed page): the
// desktop's save dialog opens in the folder this workstation saved to last (kept in the
// user's configuration folder, "最近文件夹.ini") with the suggested name filled in, and the
// suffix of the chosen filter is added when the name lacks it.
//
//   const QString path = shell::askSavePath(this, QStringLiteral("导出PDF"), QStringLiteral("图表.pdf"),
//                                           {QStringLiteral("PDF 文件 (*.pdf)")});
//   if (path.isEmpty()) return;     // cancelled

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace shell {

// Empty when cancelled. `filters` as QFileDialog takes them ("Excel 工作簿 (*.xlsx)"); the
// first is chosen at first.
QString askSavePath(QWidget *parent, const QString &caption, const QString &suggestedName, const QStringList &filters);

// The folder the dialog opens in: the last one saved to, else the documents folder.
QString lastSaveFolder();

// Tests answer instead of the dialog: the hook gets the suggested path (in the last folder)
// and returns the chosen one, or empty to cancel. While the message boxes are answered by
// a test hook and no save-path hook is set, the suggested path is taken without a dialog.
using SavePathHook = std::function<QString(const QString &suggestedPath)>;
void setSavePathHook(SavePathHook hook);

} // namespace shell
