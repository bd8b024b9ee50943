#pragma once
// The page the main window shows while no section is open. The window's library cannot link
// the reports that fill it, so the program registers how the page is made; without one the
// window shows its welcome line.
//
//   shell::registerHomePage([](QWidget *parent) { return new reports::TodayPage(parent); });

#include <QWidget>
#include <functional>

namespace shell {

class HomePage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    // Reads its figures again; the window calls it once an operator has logged in.
    virtual void refresh() = 0;
};

using HomePageFactory = std::function<HomePage *(QWidget *parent)>;

// A later registration replaces the earlier one; an empty factory removes it.
void registerHomePage(HomePageFactory factory);
// The registered page, or nullptr when none is.
HomePage *createHomePage(QWidget *parent);

} // namespace shell
