#pragma once
// The main window's search box (Ctrl+K): what is typed is looked for everywhere
// (shell/core/globalsearch.h) after the pause of search as you type, and the groups found
// are listed under the box. Down/Up move among the rows found, Enter opens the current one
// (a search still waiting runs first), Esc closes the list and empties the box. What a row
// opens, and whether the operator may, is the window's: the box hands the row over.
//
//   auto *box = new shell::FindEverywhereBox(parent, [this](const FoundItem &f) { openFound(f); });

#include "shell/core/globalsearch.h"

#include <QLineEdit>
#include <functional>

class QListWidget;
class QTimer;

namespace shell {

class FindEverywhereBox : public QLineEdit {
    Q_OBJECT
public:
    using Open = std::function<void(const FoundItem &)>;
    using Available = std::function<bool(const Command &)>;
    FindEverywhereBox(QWidget *parent, Open open, Available available = {});

    // The list of what was found (a child of the window, shown under the box).
    QListWidget *results() const { return m_list; }
    bool isWaiting() const;
    // Runs a waiting search now.
    void runNow();
    // The row found that is current in the list (null key when none).
    FoundItem currentFound() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void search();
    void showFound(const QList<FoundGroup> &groups);
    void moveCurrent(int step);
    void openCurrent();
    void closeList();
    void placeList();

    Open m_open;
    Available m_available;
    QTimer *m_pause;
    QListWidget *m_list;
    QList<FoundItem> m_found;   // the rows of the list, by their index (the item's data)
};

} // namespace shell
