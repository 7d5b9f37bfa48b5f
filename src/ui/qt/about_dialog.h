// The About dialog, "About...": the program's name and version, and links
// to the README and the licence, opened by the desktop.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QUrl>
#include <functional>

namespace spintallies {

// The README and the licence that came with the program (the package's, or
// the source tree's for a program run from its build tree); an empty address
// when the file is nowhere, and the dialog leaves its link out.
struct AboutLinks {
    static QUrl Readme();
    static QUrl Licence();
};

class AboutDialog : public QDialog {
public:
    AboutDialog();
    // Opens a link target; the desktop's default by default, tests put a recorder here.
    std::function<void(const QUrl&)> openUrl;
};

}  // namespace spintallies
