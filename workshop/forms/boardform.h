#pragma once
// "在修车辆看板": the workshop board (workshop/board.h) as columns of cards. A card moves by
// drag and drop or by Ctrl+Left / Ctrl+Right (the selected card, one column), through the
// service; double-click or Enter shows the repair order. "刷新" (F5) and refresh() read the
// board again. "全屏看板" opens the presenter view: large type, read-only, read every 10 s,
// on the second screen when there is one; Esc closes it.

#include "workshop/board.h"
#include "shell/common/formframe.h"

#include <QPointer>

class QTimer;

namespace workshop {

class BoardView;

class TWorkshopBoardForm : public shell::FunctionForm {
    Q_OBJECT
public:
    explicit TWorkshopBoardForm(QWidget *parent = nullptr);

    BoardView *view() const { return m_view; }
    QWidget *presenter() const { return m_presenter; }

public slots:
    void refresh();
    void openPresenter();

private:
    void moveCard(const QString &order, BoardState to);
    void showOrder(const QString &order);

    BoardView *m_view;
    QPointer<QWidget> m_presenter;
};

// The presenter view: a window of its own over the board form (so the form's modality does
// not block it), closed by Esc or with the form.
class BoardPresenter : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRefreshMs = 10000;
    explicit BoardPresenter(QWidget *owner);
    BoardView *view() const { return m_view; }
    QTimer *timer() const { return m_timer; }

public slots:
    void refresh();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    BoardView *m_view;
    class QLabel *m_clock;
    QTimer *m_timer;
};

} // namespace workshop
