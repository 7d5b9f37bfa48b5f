// "Import history…" in the Linux program: the system's file chooser, then
// the import of the chosen files into the program's folder (ImportIntoProgram,
// under the lock of local.dat) with a progress dialog for large inputs.
#pragma once

#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

#include "app/app_state.h"
#include "app/import_run.h"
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

// The window shown while a large import reads its files: the file being
// read, the plays read so far, a bar that runs, and Cancel (also Escape and
// the window's close), which stops the import before anything is written.
class ImportProgressWindow : public QDialog {
public:
    explicit ImportProgressWindow(QWidget* parent);
    void Show(const ImportProgress& progress);
    bool Cancelled() const { return cancelled_; }
    void reject() override;  // Cancel, Escape, the close button

    // What the tests look at.
    QLabel* FileLabel() const { return file_; }
    QLabel* PlaysLabel() const { return plays_; }
    QPushButton* CancelButton() const { return cancel_; }

private:
    QLabel* file_ = nullptr;
    QLabel* plays_ = nullptr;
    QPushButton* cancel_ = nullptr;
    bool cancelled_ = false;
};

// Imports `paths`. For large inputs (ImportShowsProgress) an
// ImportProgressWindow shows while the files are read, and events are let
// through meanwhile, so the caller holds its ticks and further imports.
ImportTold ImportWithProgress(QWidget* parent, AppState& state, const QStringList& paths, const Clock& clock,
                              FileSystem& files);

}  // namespace spintallies
