#pragma once
// The goods picker of the note entry forms: a category grid, a goods grid, the search box
// "查找物品：" with its button "查找", and the entry panel where the picked goods' price and
// quantity are set; "保存" hands the line to the note and the picker stays open for the next
// goods (or, changing a line, closes). Buttons "新建物品", "保存" and "退出" (or "返回").
//
// A note's picker derives from it with its Setup: the title, the panel's labels, its kind
// (stock/goodspicking.h: where the goods come from, the price proposed, the quantity rules),
// and says how a line is written (writeLine) and which goods it refuses (acceptsGoods):
//
//   TListProduceToInLibForm::TListProduceToInLibForm(QWidget *opener, const QString &number,
//                                                    const QString &inType)
//       : GoodsPickerForm(opener, setup(inType))    // kind = stockInPicking(inType), labels, ...
//   {
//       setNoteNumber(number);
//   }
//   bool writeLine() override { return shell::callService(this, [&] { addPickedLine(...); }); }
//
// What every picker does:
// - Choosing a category (moving to its row or clicking it) lists its goods.
// - Typing into the search box narrows the goods as the clerk types (code, name, bar code,
//   specs or the name's pinyin initials; shell/common/typesearch.h), Down goes into them.
//   Leaving the box then picks the one goods carrying the text as its bar code, if any.
// - Leaving the search box (Enter in it moves to the goods grid) searches bar code first,
//   unless the grid still shows what this text found: the one goods carrying the bar code is
//   picked at once, several are listed; else the goods whose name, else whose specs (物品规格)
//   holds the text.
//   "查找" runs the kind's button search. A blank text finds nothing.
// - A double-click on a goods (or Enter on it in the goods grid) picks it: its fields fill the panel, the kind proposes the
//   price, quantity and amount are emptied and the focus goes to the price (or quantity).
// - Leaving the price or the quantity: an empty box becomes "0.00" and so does the amount;
//   with both filled the amount is price × quantity ("##0.0000"). Leaving the quantity
//   first applies the kind's quantity rules: a refused quantity is emptied.
// - "新建物品" passes the gate of "物品信息设置" and opens the goods setup (the button is
//   disabled while the program does not install it); the goods are listed again after it.
// - Changing a line (beginChange): the panel shows the line, grids and search are locked
//   ("现在处于修改状态,不能选择物品."), and a saved change closes the picker.
// Messages and refusals show with the Setup's icon.

#include "shell/common/formframe.h"
#include "stock/goodspicking.h"

#include <QMessageBox>
#include <optional>

class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace shell { class DataGrid; class TypeSearch; }

namespace stock {

class GoodsPickerForm : public shell::FunctionForm {
    Q_OBJECT
public:
    // The panel's sixth box.
    enum class Figure {
        StockOnHand,        // "库存数量": the warehouse's stock of the goods ("##0.000")
        ReferencePrice,     // "参考单价": the price the kind proposes
    };

    struct Setup {
        QString title;
        QSize size{820, 560};
        PickingKind kind;
        QString unitLabel = QStringLiteral("计量单位");
        QString priceLabel = QStringLiteral("物品单价");
        QString amountLabel = QStringLiteral("金额合计");
        Figure figure = Figure::StockOnHand;
        int priceLength = 12;               // characters of the price box
        bool amountInEnterChain = false;    // Enter: price → quantity [→ amount] → "保存"
        QString saveHint;
        QString closeCaption = QStringLiteral("退出");
        QString closeHint;
        bool newGoodsLast = false;          // "新建物品" after the close button, else first
        QMessageBox::Icon messageIcon = QMessageBox::Information;
    };

    GoodsPickerForm(QWidget *opener, const Setup &setup);

    void setNoteNumber(const QString &number);
    QString noteNumber() const;
    // The warehouse whose stock rows are read.
    void setWarehouse(const QString &warehouse);

    shell::DataGrid *categoryGrid() const { return m_categories; }
    shell::DataGrid *goodsGrid() const { return m_goods; }
    QLineEdit *searchBox() const { return m_search; }
    bool isChanging() const { return m_changing; }

    void listCategory();                // the goods of the current category
    void search(SearchSteps steps);
    void pickRow(int row);              // a double-click on a listed goods
    void save();                        // "保存"
    void openGoodsSetup();              // "新建物品"

protected:
    // What a note's picker decides.
    virtual bool acceptsGoods(const PickedGoods &) { return true; }
    // Writes or hands over the line of the panel; false when refused (the panel stays).
    virtual bool writeLine() = 0;
    // Before the picker closes through its close button.
    virtual void closing() {}
    // Empties the panel; a picker with more boxes empties them too.
    virtual void clearPanel();

    // A line of the note shown for changing, as the panel's boxes show it.
    struct ShownLine {
        QString code, name, specs, category, unit, figure, price, quantity, amount;
    };
    void beginChange(const ShownLine &line);

    // A part of the picker's own below the panel (the material picker's labour item).
    void addSection(QWidget *section);
    void showAmount();
    const PickingKind &kind() const { return m_setup.kind; }
    QMessageBox::Icon messageIcon() const { return m_setup.messageIcon; }
    const std::optional<PickedGoods> &picked() const { return m_picked; }

    QLineEdit *codeBox() const { return m_code; }
    QLineEdit *nameBox() const { return m_name; }
    QLineEdit *specsBox() const { return m_specs; }
    QLineEdit *categoryBox() const { return m_category; }
    QLineEdit *unitBox() const { return m_unit; }
    QLineEdit *figureBox() const { return m_figure; }
    QLineEdit *priceBox() const { return m_price; }
    QLineEdit *quantityBox() const { return m_quantity; }
    QLineEdit *amountBox() const { return m_amount; }
    QPushButton *saveButton() const { return m_save; }

private:
    QLineEdit *readOnlyBox();
    void showList(const store::ListQuery &list);
    void pickCode(const QString &code);
    void searchLeft();
    void boxLeft(QLineEdit *left, QLineEdit *other);
    void quantityLeft();
    void listAgain();

    Setup m_setup;
    GoodsScope m_scope;
    std::optional<PickedGoods> m_picked;
    bool m_changing = false;
    QString m_lastSearch;

    QLineEdit *m_number;
    QLineEdit *m_search;
    QPushButton *m_searchButton;
    shell::DataGrid *m_categories;
    shell::DataGrid *m_goods;
    QLineEdit *m_code, *m_name, *m_specs, *m_category, *m_unit, *m_figure;
    QLineEdit *m_price, *m_quantity, *m_amount;
    QVBoxLayout *m_sections;
    QPushButton *m_newGoods;
    QPushButton *m_save;
    QPushButton *m_close;
    shell::TypeSearch *m_typeSearch;
};

} // namespace stock
