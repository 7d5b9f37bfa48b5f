#include "ui/qt/import_files.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QProgressDialog>
#include <memory>
#include <vector>

#include "app/import_run.h"
#include "import/play_times.h"
#include "ui/model/import_window.h"

namespace spintallies {

QStringList ChooseImportFiles(QWidget* parent) {
    const QString filter = QString::fromUtf8(kImportFilterCaption) + QStringLiteral(" (") +
                           QString::fromUtf8(kImportFilterPatterns).replace(QLatin1Char(';'), QLatin1Char(' ')) +
                           QStringLiteral(");;") + QString::fromUtf8(kAllFilesCaption) + QStringLiteral(" (*)");
    return QFileDialog::getOpenFileNames(parent, QString::fromUtf8(kImportChooserTitle), QString(), filter);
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
