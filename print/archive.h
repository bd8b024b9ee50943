#pragma once
// The archive of printed notes: every note sent to a printer is also kept as a PDF, so a
// note printed last week can be opened as it was printed. A page model that carries its
// note number (PageModel::noteNumber) is archived when it is really printed (the
// previewer's print, print/forms/preview.h), not when it is only looked at.
//
//   <folder>/<year>/<note number>_<yyyyMMdd>_<HHmmss>.pdf
//
// The year folders keep ten years of notes browsable; the time of day keeps a reprint
// beside the first print.

#include "print/pagemodel.h"

#include <QDateTime>
#include <QString>

namespace print {

// Where printed notes are kept (the workstation's setting); empty: not kept.
void setArchiveFolder(const QString &folder);
QString archiveFolder();

// The file a note printed at `printedAt` is kept in, relative to the archive folder.
QString archiveFileName(const QString &noteNumber, const QDateTime &printedAt);

// Keeps the pages of a numbered note in `folder` (a model without a number is not kept).
// Returns the file written; empty with the reason in `error` when it could not be written.
QString archivePages(const PageModel &model, const QString &folder, const QDateTime &printedAt,
                     QString *error = nullptr);

// The newest archived PDF of a note, empty when none is kept.
QString newestArchived(const QString &folder, const QString &noteNumber);

} // namespace print
