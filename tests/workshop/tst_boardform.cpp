// The workshop board form driven as a user would: a card moved by Ctrl+Right / Ctrl+Left
// through the columns (the refusal at 已完工 shown), 刷新 reading another station's change,
// the presenter view opened and closed by Esc, and the state combo of the repair order form.

#include "tests/support/ui/formfixture.h"
#include "tests/support/ui/uidriver.h"
#include "tests/workshop/workshopfixture.h"
#include "workshop/forms/boardform.h"
#include "workshop/forms/boardview.h"
#include "workshop/forms/repairorderform.h"
#include "workshop/forms/workshopforms.h"
#include "workshop/queries/forms/notedisplayforms.h"

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

using namespace workshop;
using namespace workshoptest;
namespace ui = testsupport::ui;

namespace {

// Saves a sample order in New mode for today with the fixture's operator. Each call uses a
// different plate so the board shows separate cards.
QString savedOrder(ui::FormFixture &f, const QString &plate)
{
    RepairOrder o = sampleOrder(beginRepairOrder(f.db(), kDept), plate);
    saveRepairOrder(f.db(), o, {SaveMode::New, f.operatorContext(), std::nullopt, QDate::currentDate()});
    return o.number;
}

// Reads what the form shows: each list item holds its order number under Qt::UserRole. A change in
// the database shows here only after the form reads it again.
QStringList ordersShownIn(TWorkshopBoardForm *form, BoardState state)
{
    QStringList orders;
    BoardColumnList *list = form->view()->column(state);
    for (int r = 0; r < list->count(); ++r)
        orders << list->item(r)->data(Qt::UserRole).toString();
    return orders;
}

} // namespace

class BoardFormTest : public QObject {
    Q_OBJECT
private slots:
    // Registers the workshop forms so that f.open can create them by class name.
    void initTestCase() { registerWorkshopForms(); }

    void keysMoveTheSelectedCard()
    {
        ui::FormFixture f;
        const QString a = savedOrder(f, QStringLiteral("粤A11111"));
        const QString b = savedOrder(f, QStringLiteral("粤A22222"));
        auto *form = qobject_cast<TWorkshopBoardForm *>(f.open(QStringLiteral("TWorkshopBoardForm")));
        QVERIFY(form);
        // Both new orders have no state row yet, so both wait for dispatch, in the order they were
        // saved.
        QCOMPARE(ordersShownIn(form, BoardState::AwaitingDispatch), (QStringList{a, b}));
        // The keys below act on the selected card, and they are sent to whichever widget has the
        // focus.
        QVERIFY(form->view()->selectCard(a));

        const auto press = [&](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key, Qt::ControlModifier); };
        press(Qt::Key_Right);
        QCOMPARE(boardStateOf(f.db(), a), BoardState::InRepair);
        QCOMPARE(ordersShownIn(form, BoardState::InRepair), QStringList{a});
        QCOMPARE(form->view()->selectedOrder(), a);   // the card stays selected in its new column
        press(Qt::Key_Right);
        press(Qt::Key_Right);
        QCOMPARE(ordersShownIn(form, BoardState::AwaitingSettlement), QStringList{a});
        press(Qt::Key_Left);
        QCOMPARE(boardStateOf(f.db(), a), BoardState::AwaitingParts);
        QCOMPARE(testsupport::journalText(f.db()), QStringLiteral("看板: %1 → 待料").arg(a));
        QCOMPARE(count(f.db(), QStringLiteral("操作流水表"), QStringLiteral("业务内容 LIKE '看板:%'")), 4);
        QCOMPARE(f.messages().count(), 0);

        // 已完工 belongs to the settlement: the move is refused, the card stays.
        press(Qt::Key_Right);
        // The first Right brings the card back to AwaitingSettlement. The second would reach Done,
        // and that move is refused.
        press(Qt::Key_Right);
        QCOMPARE(f.messages().lastText(), QStringLiteral("已完工由结算单决定, 请录入结算单。"));
        QCOMPARE(ordersShownIn(form, BoardState::AwaitingSettlement), QStringList{a});
        QCOMPARE(ordersShownIn(form, BoardState::Done), QStringList());
        QCOMPARE(ordersShownIn(form, BoardState::AwaitingDispatch), QStringList{b});

        // Enter shows the selected card's repair order.
        QString shown;
        // Enter opens the repair order display as a modal dialog, so the handler must be in place
        // before the key and must close the dialog.
        ui::onNextModal([&](QDialog *d) {
            if (auto *display = qobject_cast<TShowProduNoteForm *>(d))
                shown = display->noteNumber();
            d->close();
        });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(shown, a);
        // The form is closed and then deleted before the fixture goes away.
        QVERIFY(ui::click(form, QStringLiteral("退出")));
        ui::flushDeletes();
    }

    // Another workstation's move shows after 刷新 (or the refresh() slot), not before.
    void refreshReadsAgain()
    {
        ui::FormFixture f;
        const QString a = savedOrder(f, QStringLiteral("粤A11111"));
        auto *form = qobject_cast<TWorkshopBoardForm *>(f.open(QStringLiteral("TWorkshopBoardForm")));
        // A second connection to the same database stands for another workstation.
        std::unique_ptr<store::Db> other = f.database().connect();
        setBoardState(*other, a, BoardState::AwaitingParts, f.operatorContext());
        // The open form does not notice the other connection's change until it reads the board
        // again.
        QCOMPARE(ordersShownIn(form, BoardState::AwaitingParts), QStringList());
        QVERIFY(ui::click(form, QStringLiteral("刷新")));
        QCOMPARE(ordersShownIn(form, BoardState::AwaitingParts), QStringList{a});
        QVERIFY(ui::click(form, QStringLiteral("退出")));
        ui::flushDeletes();
    }

    void presenterIsReadOnlyAndClosesOnEsc()
    {
        ui::FormFixture f;
        const QString a = savedOrder(f, QStringLiteral("粤A11111"));
        auto *form = qobject_cast<TWorkshopBoardForm *>(f.open(QStringLiteral("TWorkshopBoardForm")));
        QVERIFY(ui::click(form, QStringLiteral("全屏看板")));
        // The QPointer becomes null once the presenter is deleted, which is checked after Esc.
        QPointer<QWidget> shown = form->presenter();
        auto *presenter = qobject_cast<BoardPresenter *>(shown.data());
        QVERIFY(presenter);
        QVERIFY(presenter->isFullScreen());
        // The presenter reads the board again every 10000 ms, and the timer is already running.
        QCOMPARE(presenter->timer()->interval(), 10000);
        QVERIFY(presenter->timer()->isActive());
        BoardColumnList *waiting = presenter->view()->column(BoardState::AwaitingDispatch);
        QCOMPARE(waiting->count(), 1);
        // The presenter's lists take no drags and no selection, so cards cannot be moved from it.
        QVERIFY(!waiting->dragEnabled());
        QCOMPARE(waiting->selectionMode(), QAbstractItemView::NoSelection);

        setBoardState(f.db(), a, BoardState::InRepair, f.operatorContext());
        presenter->timer()->setInterval(20);   // its next reading without waiting 10 s
        // QTRY_COMPARE keeps the event loop running until the shortened timer fires and the
        // presenter has read the board again.
        QTRY_COMPARE(presenter->view()->column(BoardState::InRepair)->count(), 1);

        QTest::keyClick(presenter, Qt::Key_Escape);
        ui::flushDeletes();
        // Esc closed the presenter, and after flushDeletes it has been deleted.
        QVERIFY(shown.isNull());
        QVERIFY(ui::click(form, QStringLiteral("退出")));
        ui::flushDeletes();
    }

    // The repair order form shows the stored state and saves a changed one with the order.
    void repairOrderFormSetsTheState()
    {
        ui::FormFixture f;
        const QString a = savedOrder(f, QStringLiteral("粤A11111"));
        setBoardState(f.db(), a, BoardState::InRepair, f.operatorContext());
        // Built directly and shown through the fixture, the form is then opened on the saved
        // order.
        auto *form = f.show(new TEnterProduNoteForm(f.owner()));
        QVERIFY(form->openForModification(a));
        auto *state = qobject_cast<QComboBox *>(ui::box(form, QStringLiteral("看板状态")));
        QVERIFY(state);
        QCOMPARE(state->currentText(), QStringLiteral("维修中"));
        // The state combo offers four entries.
        QCOMPARE(state->count(), 4);
        // Changing the combo alone writes nothing. The state is saved together with the order when
        // 保存 is clicked.
        state->setCurrentText(QStringLiteral("待结算"));
        QVERIFY(ui::click(form, QStringLiteral("保存")));
        QCOMPARE(boardStateOf(f.db(), a), BoardState::AwaitingSettlement);
        QCOMPARE(testsupport::journalText(f.db()), QStringLiteral("看板: %1 → 待结算").arg(a));
        QVERIFY(ui::click(form, QStringLiteral("退出")));

        // A new order starts waiting for dispatch.
        auto *entry = qobject_cast<TEnterProduNoteForm *>(f.open(QStringLiteral("TEnterProduNoteForm")));
        // A fresh order has no stored state, so its combo shows 待派工.
        QVERIFY(ui::click(entry, QStringLiteral("新增")));
        QCOMPARE(qobject_cast<QComboBox *>(ui::box(entry, QStringLiteral("看板状态")))->currentText(),
                 QStringLiteral("待派工"));
        ui::flushDeletes();
    }
};

JC_TEST_MAIN(BoardFormTest)
#include "tst_boardform.moc"
