#pragma once
// Typing rules of text boxes, applied to any QLineEdit (also the editor of an editable
// drop-down or of a grid cell). Rules combine; pasted text obeys them too.
//
//   shell::makeDigitsOnly(priceBox);       // 0-9, "-" and "." only
//   shell::makeUpperCase(plateBox);        // letters become capitals as typed
//   shell::bindToColumn(modelBox, "托修单主表", "车型");   // at most the column's GBK bytes
//   shell::limitGbkBytes(nameBox, 8);      // a form's own limit (four Chinese characters)
//
// A box bound to a column takes its width from the schema (store/schematables.cpp), so a
// width is written once. Nothing typed or pasted goes past the limit: a character that
// does not fit is refused, of pasted text only what fits is kept. Text the program sets
// (setText) is shown whole, so a stored value is never cut unseen; the save refuses it.

class QComboBox;
class QLineEdit;
class QString;

namespace shell {

void makeDigitsOnly(QLineEdit *edit);
void makeUpperCase(QLineEdit *edit);
void limitGbkBytes(QLineEdit *edit, int bytes);
// Limits the box to the width of a text column of the schema. A table or column the
// schema does not have is a fault of the program (std::logic_error).
void bindToColumn(QLineEdit *edit, const QString &table, const QString &column);
// The same for the text an editable drop-down takes.
void bindToColumn(QComboBox *box, const QString &table, const QString &column);

} // namespace shell
