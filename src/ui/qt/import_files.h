// "Import history…" in the Linux program: the system's file chooser, then
// the import of the chosen files into the program's folder (ImportIntoProgram,
// under the lock of local.dat) with a progress dialog for large inputs.
#pragma once

#include <QFileDialog>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

#include "app/app_state.h"
#include "core/clock.h"
#include "core/file_io.h"

namespace spintallies {

// The chooser's filters: every history at once, each service's, every file.
QString ImportChooserFilter();

// The chooser, opening in `folder` ("" for the current one): several files
// at once, hidden files shown (Rockbox's .scrobbler.log is one).
QFileDialog* MakeImportChooser(QWidget* parent, const QString& folder);

// Opens the chooser (window-modal, not blocking) in `folder`; when files are
// chosen, `folder` becomes theirs, for the next time, and `chosen` runs with
// them. `folder` must outlive the chooser. Returns the chooser, which deletes
// itself when closed.
QFileDialog* ChooseImportFiles(QWidget* parent, QString& folder, std::function<void(const QStringList&)> chosen);

// What an import tells: the summary of what came in, or what stopped it.
struct ImportTold {
    bool failed = false;
    QString text;
};

// Imports `paths`. Runs the dialog's event loop while it works, so the caller
// holds its ticks meanwhile.
ImportTold ImportWithProgress(QWidget* parent, AppState& state, const QStringList& paths, const Clock& clock,
                              FileSystem& files);

}  // namespace spintallies
