/*
 * Leads from picking history files to an import and the text that tells its result.
 * ChooseImportFiles opens the chooser and passes the paths to a callback; ImportWithProgress runs
 * the import on the calling thread and turns an exception into a failed result. Window and import
 * meet in the watch function, which updates the labels, lets events in and returns false once
 * Cancel has set the flag.
 */
#include "ui/qt/import_files.h"

#include <QFile>
#include <QFileDialog>
#include <QDir>
#include <QFileInfo>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QVBoxLayout>
#include <memory>
#include <vector>

#include "app/import_run.h"
#include "import/play_times.h"
#include "ui/model/import_window.h"

namespace spintallies {

// Qt wants patterns parted by spaces and filters joined by ";;", while the table parts its
// patterns with semicolons: caption "Logs" with "*.log;*.csv" becomes "Logs (*.log *.csv)".
QString ImportChooserFilter() {
    QStringList filters;
    for (const ImportFilter& f : kImportFilters) {
        filters << QString::fromUtf8(f.caption) + QStringLiteral(" (") +
                       QString::fromUtf8(f.patterns).replace(QLatin1Char(';'), QLatin1Char(' ')) + QStringLiteral(")");
    }
    filters << QString::fromUtf8(kAllFilesCaption) + QStringLiteral(" (*)");
    return filters.join(QStringLiteral(";;"));
}

QFileDialog* MakeImportChooser(QWidget* parent, const QString& folder) {
    auto* chooser = new QFileDialog(parent, QString::fromUtf8(kImportChooserTitle), folder, ImportChooserFilter());
    chooser->setFileMode(QFileDialog::ExistingFiles);
    chooser->setAcceptMode(QFileDialog::AcceptOpen);
    // Rockbox's .scrobbler.log, among others, is a hidden file.
    chooser->setFilter(chooser->filter() | QDir::Hidden);
    return chooser;
}

QFileDialog* ChooseImportFiles(QWidget* parent, QString& folder, std::function<void(const QStringList&)> chosen) {
    QFileDialog* chooser = MakeImportChooser(parent, folder);
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(chooser, &QFileDialog::filesSelected, chooser,
                     [&folder, chosen = std::move(chosen)](const QStringList& paths) {
                         if (paths.isEmpty()) return;
                         // Set before the callback runs, so the folder is remembered even when the
                         // import then fails.
                         folder = QFileInfo(paths.front()).absolutePath();  // the next import starts here
                         chosen(paths);
                     });
    chooser->open();
    return chooser;
}

ImportProgressWindow::ImportProgressWindow(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QString::fromUtf8(kImportProgressTitle));
    // Keeps the parent window from taking input while the import lets events through.
    setWindowModality(Qt::WindowModal);
    file_ = new QLabel(this);
    plays_ = new QLabel(this);
    auto* bar = new QProgressBar(this);
    bar->setRange(0, 0);  // runs: a file's plays are not known before it is read
    bar->setTextVisible(false);
    cancel_ = new QPushButton(QString::fromUtf8(kImportCancelCaption), this);
    connect(cancel_, &QPushButton::clicked, this, &ImportProgressWindow::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(file_);
    layout->addWidget(plays_);
    layout->addWidget(bar);
    layout->addLayout(buttons);
    setMinimumWidth(360);
}

void ImportProgressWindow::Show(const ImportProgress& progress) {
    file_->setText(QString::fromUtf8(ImportFileLine(progress)));
    plays_->setText(QString::fromUtf8(ImportPlaysLine(progress)));
}

void ImportProgressWindow::reject() {
    // Stays up until the import returns; it then goes with its owner.
    cancelled_ = true;
    // One press is enough; the greyed button shows it was heard, though the import stops only when
    // it next calls the watch.
    cancel_->setEnabled(false);
}

ImportTold ImportWithProgress(QWidget* parent, AppState& state, const QStringList& paths, const Clock& clock,
                              FileSystem& files) {
    std::vector<ImportInput> inputs;
    uint64_t bytes = 0;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        // A file that does not exist counts as 0 bytes here and still goes into the inputs.
        bytes += static_cast<uint64_t>(info.size());
        // The name is UTF-8 for showing, the path is in the encoding the file system uses.
        inputs.push_back({info.fileName().toStdString(), QFile::encodeName(path).toStdString(), std::nullopt});
    }
    std::unique_ptr<ImportProgressWindow> window;
    if (ImportShowsProgress(bytes)) {
        window = std::make_unique<ImportProgressWindow>(parent);
        // front() needs at least one path; ChooseImportFiles drops an empty choice before its
        // callback runs.
        window->Show(ImportProgress{0, inputs.size(), inputs.front().name, 0, 0.0});
        window->show();
    }
    // The reading runs on this thread; between its steps the window is
    // painted and Cancel heard. Once the files are read the import is not
    // asked again: it locks the folder and writes without a pause.
    const ImportWatch watch = [&window](const ImportProgress& progress) {
        // Without a window there is nothing to cancel, and no events are processed, so a small
        // import runs through undisturbed.
        if (!window) return true;
        window->Show(progress);
        QCoreApplication::processEvents();
        // Asked after the events have run, so a click handled just now already counts.
        return !window->Cancelled();
    };
    ImportTold told;
    try {
        SystemTimeZone zone;
        // Takes the inputs over; they are not to be used after this call.
        const ImportReport report = ImportIntoProgram(state, std::move(inputs), clock.Today(), files, zone, watch);
        told.text = QString::fromUtf8(ImportSummaryText(report));
    } catch (const std::exception& e) {
        // The exception ends here, so the caller's lines after the import run in either case. The
        // window is destroyed on return, before the caller shows the text.
        told.failed = true;
        told.text = QString::fromUtf8(e.what());
    }
    return told;
}

}  // namespace spintallies
