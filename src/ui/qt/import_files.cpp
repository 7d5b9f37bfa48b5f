#include "ui/qt/import_files.h"

#include <QFile>
#include <QFileDialog>
#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>
#include <memory>
#include <vector>

#include "app/import_run.h"
#include "import/play_times.h"
#include "ui/model/import_window.h"

namespace spintallies {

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
                         folder = QFileInfo(paths.front()).absolutePath();  // the next import starts here
                         chosen(paths);
                     });
    chooser->open();
    return chooser;
}

ImportTold ImportWithProgress(QWidget* parent, AppState& state, const QStringList& paths, const Clock& clock,
                              FileSystem& files) {
    std::vector<ImportInput> inputs;
    uint64_t bytes = 0;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        bytes += static_cast<uint64_t>(info.size());
        inputs.push_back({info.fileName().toStdString(), QFile::encodeName(path).toStdString(), std::nullopt});
    }
    std::unique_ptr<QProgressDialog> progress;
    if (ImportShowsProgress(bytes)) {
        progress = std::make_unique<QProgressDialog>(QStringLiteral("Importing\u2026"), QString(), 0, 100, parent);
        progress->setWindowTitle(QString::fromUtf8(kImportChooserTitle));
        progress->setWindowModality(Qt::WindowModal);
        progress->setMinimumDuration(0);
        progress->setValue(0);
    }
    ImportTold told;
    try {
        SystemTimeZone zone;
        const ImportReport report = ImportIntoProgram(state, std::move(inputs), clock.Today(), files, zone,
                                                      [&progress](double share) {
                                                          if (progress) progress->setValue(static_cast<int>(share * 100));
                                                      });
        told.text = QString::fromUtf8(ImportSummaryText(report));
    } catch (const std::exception& e) {
        told.failed = true;
        told.text = QString::fromUtf8(e.what());
    }
    return told;
}

}  // namespace spintallies
