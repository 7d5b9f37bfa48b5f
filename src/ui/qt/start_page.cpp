/*
 * Offers one check box for starting at login and writes its state to the autostart entry. The box
 * is set from the entry when the page is built, and nothing is written until Apply runs.
 * AddStartPage gives the dialog a callback to Apply, whose result says whether the change
 * succeeded.
 */
#include "ui/qt/start_page.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>

#include "core/errors.h"
#include "ui/qt/autostart.h"
#include "ui/qt/options_dialog.h"

namespace spintallies {

StartPage::StartPage(std::string entryPath, std::string program, QWidget* parent)
    : QWidget(parent), entryPath_(std::move(entryPath)), program_(std::move(program)) {
    setObjectName(QStringLiteral("picOptionsStart"));
    auto* frame = new QGroupBox(QStringLiteral("Starting SpinTallies"), this);
    frame->setObjectName(QStringLiteral("fraStart"));
    frame->setGeometry(6, 6, 302, 96);
    atLogin_ = new QCheckBox(QStringLiteral("Start SpinTallies when I log in"), frame);
    atLogin_->setObjectName(QStringLiteral("chkStartAtLogin"));
    atLogin_->setGeometry(12, 24, 280, 22);
    atLogin_->setChecked(AutostartEnabled(entryPath_));
    auto* note = new QLabel(QStringLiteral("It starts hidden in the tray."), frame);
    note->setObjectName(QStringLiteral("lblStartNote"));
    note->setGeometry(32, 50, 260, 36);
    note->setWordWrap(true);
}

bool StartPage::Apply() {
    try {
        // Written again when on, so the entry starts this copy of the program.
        SetAutostart(entryPath_, program_, atLogin_->isChecked());
    } catch (const SpinTalliesError& e) {
        // A failure is reported here and ends in false, so the exception does not reach the
        // dialog.
        QMessageBox::warning(this, QStringLiteral("SpinTallies"), QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

void AddStartPage(OptionsDialog& dialog) {
    auto* page = new StartPage(AutostartEntryPath(), QCoreApplication::applicationFilePath().toStdString());
    // The callback holds a bare pointer, so the page must live as long as the dialog may call it.
    dialog.AddPage(QStringLiteral("Start"), QStringLiteral("Start At Login"), page, [page] { return page->Apply(); });
}

}  // namespace spintallies
