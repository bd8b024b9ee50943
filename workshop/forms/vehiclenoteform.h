#pragma once
// The workshop's layer on the note entry base, shared by the repair order (托修单录入
// TEnterProduNoteForm) and the settlement (结算单录入 TEnterPayNoteForm): the number,
// plate, vehicle and owner boxes; the look-up of a typed plate in the customer records;
// the line grid of items and materials with the surcharge rate and totals under it; the
// item and material picker. The texts of both notes follow from their noun. A form places
// the boxes in above() and below(), adds its own boxes, and supplies its service calls
// through the hooks of notes::NoteEntryForm.

#include "notes/forms/noteentryform.h"
#include "workshop/forms/notelinegrid.h"
#include "workshop/notevehicle.h"
#include "workshop/repairorders.h"

class QComboBox;
class QGridLayout;
class QLineEdit;
namespace shell { class LineModel; }
namespace customers { struct VehicleOwner; }

namespace workshop {

class VehicleNoteForm : public notes::NoteEntryForm, public NoteLineReceiver {
    Q_OBJECT
public:
    SaveMode mode() const { return isModification() ? SaveMode::Modify : SaveMode::New; }
    shell::LineModel *lines() const { return m_lines; }
    QString surchargeText() const;
    QString totalText() const;

    // The picker appends its lines here.
    void receiveLine(const NoteLine &line) override;

protected:
    // `noun` names the note in the titles ("托修单录入", "托修单修改"), hints and messages;
    // `table` is its header table, whose columns the boxes are bound to; a refusal of the
    // save itself shows with `storeRefusal`.
    VehicleNoteForm(QWidget *parent, const QString &noun, const QString &table, QMessageBox::Icon storeRefusal);

    // Box builders. The forms call them in the order the boxes take the Tab key. A box
    // given a column of the header table takes at most its width.
    QLineEdit *textBox(const QString &column = {});
    QComboBox *staffBox(const QString &column = {});
    void createNumberBox();
    void createPlateBox();
    void createVehicleBoxes();      // 车型 … 传真
    void createTotalBoxes();        // 附加费率, 材料附加管理费, 整单金额合计
    void createRemarkBox();
    // Fills the staff drop-downs with the employee names, the boxes left empty.
    void offerStaff(const QList<QComboBox *> &boxes);
    // Row 0 of the boxes under the grid: "附加费率" with "%", "材料附加管理费", "整单金额合计".
    void placeTotals(QGridLayout *bottom);
    // The grid between the boxes above and below (after createTotalBoxes); the form owns `lines`.
    void createNoteLineGrid(shell::LineModel *lines, bool withLabourRate);

    void showVehicle(const NoteVehicle &v);
    void readVehicle(NoteVehicle &v) const;
    void clearVehicleBoxes();       // the plate, vehicle, owner and remark boxes, the lines
    QString platePrefix() const;

    // After the typed plate was looked up (found: the boxes hold the customer record).
    virtual void plateLookedUp(bool found) = 0;

    void recomputeTotals();
    // Runs a pending look-up of the plate box (a save does this first).
    void plateLeft();
    // The mileage and the rate are numbers; refuses naming the box otherwise.
    void checkNumbers() const;

    void prepareSave() override;
    void showPicker(bool changing) override;

    const QString m_noun;
    const QString m_table;
    QLineEdit *m_number = nullptr;
    QLineEdit *m_plate = nullptr;
    QLineEdit *m_model = nullptr, *m_colour = nullptr, *m_vin = nullptr, *m_engine = nullptr, *m_mileage = nullptr;
    QLineEdit *m_owner = nullptr, *m_contact = nullptr, *m_phone = nullptr, *m_mobile = nullptr;
    QLineEdit *m_address = nullptr, *m_postcode = nullptr, *m_fax = nullptr;
    shell::LineModel *m_lines = nullptr;
    QLineEdit *m_rate = nullptr;
    QLineEdit *m_surcharge = nullptr;
    QLineEdit *m_total = nullptr;
    QLineEdit *m_remark = nullptr;

    QString m_lookedUpPlate;        // the plate whose record (or note) filled the boxes last

private:
    void plateEntered();
    void rateChanged();
    void fillFromRecord(const customers::VehicleOwner &found);
};

} // namespace workshop
