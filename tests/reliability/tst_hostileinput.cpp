// Any text a person can type or paste, in every box of every registered form, followed by
// the form's main buttons: the program keeps running, every refusal is its own message
// (never a driver's), nothing wider than its column is stored, and the database keeps
// its schema.

#include "app/demodata.h"
#include "app/registerforms.h"
#include "shell/common/formregistry.h"
#include "store/schema.h"
#include "tests/reliability/formwalk.h"
#include "tests/support/testdb.h"
#include "tests/support/ui/formfixture.h"
#include "tests/support/ui/uidriver.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>

namespace ui = testsupport::ui;
using namespace reliability;

namespace {

// One hostile text and the label used for it in the fault list.
struct Input {
    const char *name;
    QString text;
};

// A typed "%1" stays as typed: a message or journal entry naming the text shows it whole.
const QString kArgumentMarker = QStringLiteral("甲乙%1");

// Texts quoting the marker with its "%1" replaced by a later argument.
QStringList resubstituted(const QStringList &texts)
{
    QStringList found;
    // The marker's first two characters. A text that has them but lacks the whole marker has had
    // its "%1" replaced by some later argument. A text that never quoted the marker is not
    // reported.
    const QString head = kArgumentMarker.left(2);
    for (const QString &t : texts)
        if (t.contains(head) && !t.contains(kArgumentMarker))
            found << t;
    return found;
}

// Each form is opened once per entry here, under each criterion. The 10000-character entry also
// tests that columns keep their width, and the NUL entry repeats the direct driver test on every
// box.
QList<Input> hostileInputs()
{
    return {
        {"quote", QStringLiteral("'")},
        {"double quote", QStringLiteral("\"")},
        {"backslash", QStringLiteral("\\")},
        {"percent", QStringLiteral("%")},
        {"argument marker", kArgumentMarker},
        {"underscore", QStringLiteral("_")},
        {"comment", QStringLiteral("--")},
        {"semicolon", QStringLiteral(";")},
        {"injection", QStringLiteral("' OR '1'='1")},
        {"10000 characters", QString(10000, QLatin1Char('W'))},
        {"mixed-width Chinese", QStringLiteral("粤Ｂ１２３ａｂ京A88汽车")},
        {"emoji", QStringLiteral("车🚗😀")},
        {"NUL", QStringLiteral("a") + QChar(0) + QStringLiteral("b")},
        {"blanks around", QStringLiteral("  粤B12345  ")},
    };
}

// Rows whose text is wider than its column, "table.column: bytes > width".
QStringList overWideValues(store::Db &db)
{
    QStringList found;
    for (const store::Table &t : store::Schema::instance().tables()) {
        for (const store::Column &c : t.columns) {
            // Only text columns with a positive declared width can be over-wide. All other columns
            // are skipped without a query.
            if (c.type != store::ColumnType::Text || c.width <= 0)
                continue;
            // Column and table names come from the schema, not from input, so they are put into
            // the text directly. The IS NOT NULL filter keeps empty cells out of the width check.
            QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %1 IS NOT NULL").arg(c.name, t.name));
            while (q.next()) {
                // The width is measured by store::gbkWidth and compared with the column's declared
                // width. For example, a width of 10 with a measured 12 is reported as "t.c: 12 >
                // 10".
                const int bytes = store::gbkWidth(q.value(0).toString());
                if (bytes > c.width)
                    found << QStringLiteral("%1.%2: %3 > %4").arg(t.name, c.name, QString::number(bytes), QString::number(c.width));
            }
        }
    }
    return found;
}

} // namespace

class HostileInputTest : public QObject {
    Q_OBJECT
private slots:
    // Forms must be registered before any test asks shell::registeredForms or createForm for them.
    void initTestCase() { app::registerAllForms(); }

    // A NUL in a bound text is dropped, in a write and in a look-up alike.
    void aNulNeverReachesTheDriver()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        // The expected stored value is this text without its NUL. The quote stays, because it is
        // bound rather than spliced.
        const QString typed = QStringLiteral("粤B") + QChar(0) + QStringLiteral("12'3");
        db.execWrite(QStringLiteral("INSERT INTO 客户信息表 (车牌号码, 客户姓名) VALUES (?, ?)"), {typed, typed});
        // The look-up binds the text with its NUL again. It finds the row only if the NUL is
        // dropped on both the write and the read side.
        QCOMPARE(db.scalar(QStringLiteral("SELECT 客户姓名 FROM 客户信息表 WHERE 车牌号码 = ?"), {typed}).toString(),
                 QStringLiteral("粤B12'3"));
    }

    void everyBoxOfEveryFormTakesAnyText()
    {
        ui::FormFixture f;
        app::loadDemoData(f.db());
        QStringList faults;
        // tries counts only the form's own boxes, so boxes - tries gives the boxes filled in
        // dialogs opened by buttons.
        int forms = 0, criteria = 0, opened = 0, distinctBoxes = 0, boxes = 0, cells = 0, tries = 0, modalsWalked = 0;
        QString current;        // "form / input", for the fault list
        QString text;           // the input being tried
        // Depth keeps the closer from walking a dialog opened from inside a walked dialog. Such
        // nested dialogs are left for ModalCloser to close.
        int depth = 0;
        // A dialog a button opens gets the same text in its boxes and its own buttons pressed.
        ModalCloser closer([&](QWidget *modal) {
            // Message boxes and file dialogs are not filled. Message boxes are checked later
            // through the fixture's message record.
            if (depth > 0 || qobject_cast<QMessageBox *>(modal) || qobject_cast<QFileDialog *>(modal))
                return;
            ++depth;
            ++modalsWalked;
            for (QWidget *box : textBoxes(modal)) {
                paste(box, text);
                ++boxes;
            }
            cells += fillEditableCells(modal, text);
            // A button click can close and delete the dialog, so later buttons are clicked only
            // while the guard still points to it.
            QPointer<QWidget> guard(modal);
            for (QAbstractButton *b : mainButtons(modal))
                if (guard && b->isVisible() && b->isEnabled())
                    b->click();
            --depth;
        });
        QElapsedTimer clock;
        clock.start();
        QStringList classesWalked;   // a form registered under two names is walked once
        for (const QString &name : shell::registeredForms()) {
            {
                // A throwaway instance reveals the form's class name. If no form can be made, the
                // registered name stands in as the key.
                QDialog *probe = shell::createForm(name, nullptr);
                const QString cls = probe ? QString::fromLatin1(probe->metaObject()->className()) : name;
                delete probe;
                if (classesWalked.contains(cls))
                    continue;
                classesWalked << cls;
            }
            ++forms;
            bool firstInput = true;
            // This is zero until the first opening counts the radios. So the loop runs with radio
            // -1 first, then with 0 up to the count minus one. With 2 radios a form is opened 3
            // times for each of the 14 inputs.
            int radioCount = 0;
            // As the form opens, then under each query criterion (radio button) it offers.
            for (int radio = -1; radio < radioCount; ++radio) {
                for (const Input &input : hostileInputs()) {
                    current = QStringLiteral("%1 / criterion %2 / %3").arg(name, QString::number(radio), QString::fromUtf8(input.name));
                    ++opened;
                    text = input.text;
                    // Only the messages shown during this input's try are checked below.
                    f.messages().clear();
                    // Any click may delete the form, so every later step tests the QPointer first.
                    QPointer<QDialog> form = shell::createForm(name, f.owner());
                    // A form that cannot be created for one input is skipped for the rest of this
                    // criterion's inputs.
                    if (!form)
                        break;
                    closer.keep(form);
                    f.show(form.data());
                    // The first of 新增 or 新建 that can be clicked puts the form into entry mode.
                    if (form && !ui::click(form, QStringLiteral("新增")) && form)
                        ui::click(form, QStringLiteral("新建"));
                    if (!form) {
                        faults << current + QStringLiteral(": the form closed on opening");
                        continue;
                    }
                    QList<QRadioButton *> radios;
                    for (QRadioButton *r : form->findChildren<QRadioButton *>())
                        if (r->isVisible() && r->isEnabled())
                            radios << r;
                    // Radios and boxes are counted only on the first opening, so each form adds to
                    // the totals once.
                    if (firstInput) {
                        radioCount = int(radios.size());
                        criteria += radioCount;
                    }
                    // Radio -1 clicks nothing and tests the form as it opens.
                    if (radio >= 0 && radio < radios.size())
                        radios[radio]->click();
                    if (!form)
                        continue;
                    const QList<QWidget *> own = textBoxes(form);
                    if (firstInput)
                        distinctBoxes += int(own.size());
                    firstInput = false;
                    for (QWidget *box : own) {
                        paste(box, text);
                        ++boxes;
                        ++tries;
                    }
                    // Enter in each box runs its look-ups (a plate, a goods code, a card) on the text.
                    for (QWidget *box : own) {
                        if (!form)
                            break;
                        if (box->isVisible() && box->isEnabled()) {
                            box->setFocus();
                            ui::pressEnter(box);
                        }
                    }
                    if (form)
                        cells += fillEditableCells(form, text);
                    for (QAbstractButton *b : mainButtons(form))
                        if (form && b->isVisible() && b->isEnabled())
                            b->click();
                    // A driver's text or a re-substituted marker in any shown message is a fault.
                    // The walk still goes on.
                    for (const shell::MessageBoxText &m : f.messages().shown()) {
                        if (isDriverText(m.text))
                            faults << current + QStringLiteral(": ") + m.text;
                        for (const QString &t : resubstituted({m.text}))
                            faults << current + QStringLiteral(": \"%1\" re-substituted: ").arg(kArgumentMarker) + t;
                    }
                    // The form is deleted here so it is not kept open across the inputs.
                    if (form) {
                        form->hide();
                        delete form.data();
                    }
                }
            }
        }
        // This runs once after every form has been walked. It covers rows written by any save,
        // including those made from dialogs.
        faults << overWideValues(f.db());
        QStringList journal;
        // Journal entries are checked for the marker the same way messages are, because an entry
        // naming the typed text must show it whole.
        QSqlQuery q = f.db().exec(QStringLiteral("SELECT 业务内容 FROM 操作流水表"));
        while (q.next())
            journal << q.value(0).toString();
        for (const QString &t : resubstituted(journal))
            faults << QStringLiteral("journal: \"%1\" re-substituted: ").arg(kArgumentMarker) + t;
        faults << store::checkSchema(f.db());
        qInfo("%d forms with %d boxes and %d query criteria, %d inputs each: %d forms opened, %d boxes filled (%d in the "
              "dialogs of %d buttons), %d grid cells, %d dialogs closed, %lld ms",
              forms, distinctBoxes, criteria, int(hostileInputs().size()), opened, boxes, boxes - tries, modalsWalked, cells, closer.closed(),
              clock.elapsed());
        // Every fault gathered across all forms is shown in a single failure, one per line.
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

JC_TEST_MAIN(HostileInputTest)
#include "tst_hostileinput.moc"
