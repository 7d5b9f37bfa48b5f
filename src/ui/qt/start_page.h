// The options dialog's "Start" page of the Linux program: whether SpinTallies
// starts (hidden, in the tray) when the user logs in. Apply and OK write or
// remove the desktop's autostart entry; prefs.dat is not touched.
#pragma once

#include <QCheckBox>
#include <QWidget>
#include <string>

namespace spintallies {

class OptionsDialog;

class StartPage : public QWidget {
public:
    // entryPath: the autostart entry; program: what it starts (an absolute path).
    StartPage(std::string entryPath, std::string program, QWidget* parent = nullptr);

    // Writes or removes the entry as the box says; false when that failed (the
    // user has been told).
    bool Apply();

    QCheckBox* AtLogin() const { return atLogin_; }

private:
    std::string entryPath_;
    std::string program_;
    QCheckBox* atLogin_ = nullptr;
};

// Adds the Start page to an options dialog, for the running program.
void AddStartPage(OptionsDialog& dialog);

}  // namespace spintallies
