#pragma once
// "打开存档" of the note displays: opens the newest PDF the note was printed as
// (print/archive.h), or says none is kept.
//
//   shell::addOpenArchiveButton(this, [this] { return m_number; });

#include <QString>
#include <functional>

class QPushButton;
class QWidget;

namespace shell {

class FunctionForm;

// Opens the note's newest archived PDF with the desktop's program. False (with a message)
// when none is kept or it cannot be opened.
bool openArchivedNote(QWidget *parent, const QString &number);

// The button on a display form; `number` gives the note shown at the time of the click.
QPushButton *addOpenArchiveButton(FunctionForm *form, std::function<QString()> number);

} // namespace shell
