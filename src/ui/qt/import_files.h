// "Import history…" in the Linux program: the system's file chooser, then
// the import of the chosen files into the program's folder (ImportIntoProgram,
// under the lock of local.dat) with a progress dialog for large inputs.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include "app/app_state.h"
#include "core/clock.h"
#include "core/file_io.h"

namespace spintallies {

// The files chosen (several at once); empty when the chooser was cancelled.
QStringList ChooseImportFiles(QWidget* parent);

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
