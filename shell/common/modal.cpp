#include "shell/common/modal.h"

namespace shell {

int runModal(QDialog *form)
{
    if (!form)
        return QDialog::Rejected;
    // QDialog::exec deletes a delete-on-close dialog itself when its loop ends, and answers
    // Rejected for one destroyed inside the loop.
    form->setAttribute(Qt::WA_DeleteOnClose, true);
    return form->exec();
}

} // namespace shell
