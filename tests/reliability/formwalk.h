#pragma once
// Walks every registered form as a person would: opens it, finds its text boxes and its
// main buttons in the widget tree, and closes whatever modal form a click opens (after
// letting the caller look at it), so a walk never waits on a dialog.

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
class QAbstractButton;

namespace reliability {

// The editable text boxes under root: line edits, plain/rich text edits, editable
// combo boxes (not the line edits inside spin and date boxes).
QList<QWidget *> textBoxes(QWidget *root);
// Replaces the box's text as a paste would (the box's own limits and validator apply).
void paste(QWidget *box, const QString &text);
// Puts the text into every editable cell of the item views under root (a setup form's
// new row, a note's lines) as the cell editor would; returns how many cells took it.
int fillEditableCells(QWidget *root, const QString &text);
// The form's main buttons, enabled and visible: "保存", "查询", "汇总", "确定", ...
QList<QAbstractButton *> mainButtons(QWidget *root);
// Every text shown in the item views under root (cells and headers are not told apart).
QStringList shownTexts(QWidget *root);

// While it lives, every modal form other than `keep` is handed to `look` and then
// closed, soon after it opens.
class ModalCloser {
public:
    explicit ModalCloser(std::function<void(QWidget *)> look = {});
    ~ModalCloser();
    void keep(QWidget *form) { m_keep = form; }
    int closed() const { return m_closed; }
private:
    void tick();
    std::function<void(QWidget *)> m_look;
    QPointer<QWidget> m_keep;
    QObject *m_timer;
    int m_closed = 0;
};

// A message a driver wrote rather than the program: SQL or driver text.
bool isDriverText(const QString &text);

} // namespace reliability
