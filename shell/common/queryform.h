#pragma once
// The base of every query and report form: the condition boxes over the result grid, a
// period of two date boxes, radio buttons that say what the condition names, the grid with
// its columns, footers and find, and the buttons "查询" (or "汇总"), "打印", "导出", "退出".
// A form keeps its texts, its boxes and its service calls:
//
//   TCountRepairForm::TCountRepairForm(QWidget *parent)
//       : QueryForm(parent, "维修业务统计", {900, 540})
//   {
//       makePeriod(kCountFromDays);                    // fromBox(), toBox() at their defaults
//       m_item = new QLineEdit(this);                  // boxes are made in Tab order
//       addBoxLine(period("开始日期", "结束日期") + QList<shell::LabelledBox>{{"服务项目", m_item}});
//       addGrid({"维修业务统计", columns, 4, footers, /*find*/ false, "双击表中记录将显示托修单!"});
//       openRowsWith([this](int row) { ... }, "没有可以查看的托修单!");
//       addQueryButton("按下本按钮将汇总!", "汇总");
//       addExportButton(exportOptions, "按下本按钮将...");
//       addExitButton("按下本按钮将退出!");
//       setEnterChain({fromBox(), toBox()}, m_item);
//   }
//   bool TCountRepairForm::runQuery() { return showStatement(repairStatistics(db, filter())); }
//
// A form that lists when opened calls runQuery() (or showStatement() with its first
// statement) as the last step of its constructor.

#include "shell/common/boxrows.h"
#include "shell/common/datebox.h"
#include "shell/common/periodboxes.h"
#include "shell/common/formframe.h"
#include "shell/common/gridcolumn.h"
#include "shell/common/gridexport.h"
#include "store/listquery.h"

#include <QDate>
#include <QMessageBox>
#include <functional>
#include <optional>

class QButtonGroup;
class QHBoxLayout;
class QVBoxLayout;

namespace shell {

class DataGrid;

// The result grid of a query form.
struct ResultGrid {
    QString name;                                   // its accessible name
    QList<GridColumn> columns;
    int frozenColumns = 0;
    QList<QPair<QString, FooterCell>> footers;      // field, cell (footer row 0)
    bool find = false;                              // Ctrl+F
    QString hint;
};

class QueryForm : public FunctionForm {
    Q_OBJECT
public:
    // "查询"/"汇总": shows the rows of the conditions; false when nothing was shown (a
    // refusal or a failure, its message shown, or conditions that name no query).
    virtual bool runQuery() = 0;

    DataGrid *grid() const { return m_grid; }
    DateBox *fromBox() const { return m_period.from; }
    DateBox *toBox() const { return m_period.to; }
    // The period of the boxes; a box left empty (or holding no date) counts as its default.
    QDate fromDate() const;
    QDate toDate() const;
    // The current row, the first one when none is current; -1 without rows.
    int currentOrFirstRow() const;
    // "导出": writes exportedGrid() with the form's export options.
    void exportRows();

protected:
    QueryForm(QWidget *parent, const QString &title, const QSize &size);

    // The body's layout: the lines of boxes, then the grid under them.
    QVBoxLayout *bodyLayout() const { return m_layout; }

    // The two date boxes of the period, showing their defaults: the start box today −
    // fromDays, the end box today, and the "常用时段" chooser after the end box
    // (shell/common/periodboxes.h). Made where the form calls it, so that they take
    // their place in the Tab order.
    void makePeriod(int fromDays, PeriodReach reach = PeriodReach::SoFar);
    // The period boxes with their labels, for a line of boxes; the end box comes with its
    // preset chooser.
    QList<LabelledBox> period(const QString &fromLabel = QStringLiteral("开始时间"),
                              const QString &toLabel = QStringLiteral("结束时间")) const;

    // A new line of labelled boxes over the grid (label, box, label, box ...); the form may
    // add radios or a stretch to it. Returns the line; the labels made go to `labels`. A
    // form that makes its grid first (so that the grid comes first in the Tab order) still
    // gets its lines over the grid.
    QHBoxLayout *addBoxLine(const QList<LabelledBox> &boxes, int boxStretch = 0, QList<QLabel *> *labels = nullptr);
    // Radio buttons along `line`, made on `parent` (the body when null), as one exclusive
    // group in the order of the texts; none is checked.
    QButtonGroup *addRadios(QBoxLayout *line, const QStringList &texts, QWidget *parent = nullptr);

    // The result grid under the boxes, taking the space left.
    DataGrid *addGrid(const ResultGrid &setup);
    // A double-click on a row opens it (the current row, the first when none is); on a
    // list without rows it says `nothingToOpen` (nothing when empty).
    void openRowsWith(std::function<void(int row)> open, const QString &nothingToOpen = {});

    // The buttons, appended in the order they are made.
    QPushButton *addQueryButton(const QString &hint, const QString &caption = QStringLiteral("查询"));
    // "打印" prints the current row (the first when none is); without rows it says
    // `nothingToPrint`.
    QPushButton *addPrintButton(const QString &hint, const QString &nothingToPrint, std::function<void(int row)> print);
    // "导出" (or the form's caption, "导出EXCEL") writes exportedGrid() with the form's
    // options (nothing when it is null).
    QPushButton *addExportButton(const ExportOptions &options = {}, const QString &hint = {},
                                 const QString &caption = QStringLiteral("导出"));
    // What "导出" writes: the result grid, unless the form shows its rows elsewhere (a page
    // in front). Null: there is nothing to write yet, and nothing is said.
    virtual DataGrid *exportedGrid() const { return m_grid; }

    // Makes the statement and runs it in the grid, both through shell::callService (a
    // refusal shows with `refusalIcon`, a failure in the error box). No statement: the
    // conditions name no query and the grid stays as it is. True when rows were shown.
    bool showStatement(const std::function<std::optional<store::ListQuery>()> &statement,
                       QMessageBox::Icon refusalIcon = QMessageBox::Warning);
    bool showStatement(const store::ListQuery &query, QMessageBox::Icon refusalIcon = QMessageBox::Warning);

private:
    QVBoxLayout *m_layout;
    PeriodBoxes m_period;
    DataGrid *m_grid = nullptr;
    ExportOptions m_export;
};

} // namespace shell
