// The About dialog, "About...": the program's name and version, and three
// links that open in the desktop's browser or mail program.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QUrl>
#include <functional>

namespace spintallies {

// The project's addresses and the thanked person, in one place.
struct AboutLinks {
    static QUrl WebPage();
    static QUrl ProjectMail();
    static QUrl ThanksMail();
};

class AboutDialog : public QDialog {
public:
    AboutDialog();
    // Opens a link target; the desktop's default by default, tests put a recorder here.
    std::function<void(const QUrl&)> openUrl;
};

}  // namespace spintallies
