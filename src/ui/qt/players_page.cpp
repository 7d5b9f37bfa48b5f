/*
 * Keeps the choice of which players count, in a file and in the MprisLink, and offers it as a list
 * of check boxes. RememberSeenPlayers adds newly seen players without the dialog; PlayersPage
 * merges saved and seen players once, when it is built, and its Apply turns the rows back into
 * choices. Both write through SavePlayerChoices, but they update the link at different moments:
 * the first after a successful write, the second before it.
 */
#include "ui/qt/players_page.h"

#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <algorithm>
#include <cstdlib>

#include "core/errors.h"
#include "ui/qt/app_files.h"
#include "ui/qt/options_dialog.h"

namespace spintallies {

namespace {

// Each row carries its key and name as data, because the visible text may join the two and is not
// parsed back.
constexpr int kKeyRole = Qt::UserRole;
constexpr int kNameRole = Qt::UserRole + 1;

}  // namespace

namespace {

// $XDG_CONFIG_HOME/spintallies, or ~/.config/spintallies.
std::string ConfigFolder() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        // An unset or empty HOME falls back to Qt's idea of the home folder.
        base = std::string(home && home[0] ? home : QDir::homePath().toStdString()) + "/.config";
    }
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    // Trailing slashes are gone by now: "/srv/conf//" gives "/srv/conf/spintallies".
    return base + "/spintallies";
}

}  // namespace

std::string PlayersFilePath() { return ConfigFolder() + "/players.conf"; }

std::string WindowSettingsFilePath() { return ConfigFolder() + "/spintallies.conf"; }

PlayerChoices LoadPlayerChoices(const std::string& path, FileSystem& files) {
    try {
        if (!files.Exists(path)) return {};
        return ParsePlayerChoices(files.ReadAll(path));
    } catch (const SpinTalliesError&) {
        return {};
    }
}

void SavePlayerChoices(const PlayerChoices& choices, const std::string& path, FileSystem& files) {
    const size_t slash = path.rfind('/');
    std::string reason;  // a folder that cannot be made fails the write below, which tells
    // Only a path with a folder part needs this: "/a/b.conf" makes "/a", while "/b.conf" and
    // "b.conf" make nothing.
    if (slash != std::string::npos && slash > 0) MakeFolder(path.substr(0, slash), reason);
    files.ReplaceWhole(path, FormatPlayerChoices(choices));
}

bool RememberSeenPlayers(MprisLink& link, FileSystem& files, const std::string& path) {
    // Works on its own list; the link is handed the result only after the file is written, so
    // after a failure the same players are found to be new next time.
    PlayerChoices choices = link.Choices();
    bool added = false;
    for (const SeenPlayer& seen : link.SeenPlayers()) {
        // The search includes entries added in this loop, so a key seen twice is added once.
        // Players without a key are skipped.
        if (seen.key.empty() || FindPlayerChoice(choices, seen.key)) continue;
        // A shown name that merely repeats the key is stored as empty.
        choices.entries.push_back({seen.key, seen.shownName == seen.key ? "" : seen.shownName, !seen.isBrowser});
        added = true;
    }
    // With nothing new the file is not rewritten.
    if (!added) return false;
    try {
        SavePlayerChoices(choices, path, files);
    } catch (const SpinTalliesError&) {
        return false;
    }
    link.SetChoices(std::move(choices));
    return true;
}

PlayersPage::PlayersPage(MprisLink& link, FileSystem& files, std::string path, QWidget* parent)
    : QWidget(parent), link_(link), files_(files), path_(std::move(path)) {
    setObjectName(QStringLiteral("picPlayers"));
    auto* label = new QLabel(QStringLiteral("Count The Plays Of These Players:"), this);
    label->setObjectName(QStringLiteral("lblPlayers"));
    label->setGeometry(8, 4, 298, 18);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("lstPlayers"));
    list_->setGeometry(6, 24, 302, 132);

    // The players on the bus now, then those only chosen before; by name.
    PlayerChoices shown = link_.Choices();
    // Players added here are only in the page's own list until Apply runs.
    for (const SeenPlayer& seen : link_.SeenPlayers()) {
        if (!FindPlayerChoice(shown, seen.key)) shown.entries.push_back({seen.key, seen.shownName, !seen.isBrowser});
    }
    // A saved entry takes the name the player reports now, unless that is just its key, which
    // would replace a better name saved earlier.
    for (const SeenPlayer& seen : link_.SeenPlayers()) {
        for (PlayerChoice& c : shown.entries) {
            if (c.key == seen.key && seen.shownName != seen.key) c.shownName = seen.shownName;
        }
    }
    // Sorts by what the row leads with, the name or else the key, ignoring case. The stable sort
    // keeps "Foo" and "foo" in their earlier order.
    std::stable_sort(shown.entries.begin(), shown.entries.end(), [](const PlayerChoice& a, const PlayerChoice& b) {
        const std::string& x = a.shownName.empty() ? a.key : a.shownName;
        const std::string& y = b.shownName.empty() ? b.key : b.shownName;
        return QString::fromStdString(x).compare(QString::fromStdString(y), Qt::CaseInsensitive) < 0;
    });
    for (const PlayerChoice& c : shown.entries) {
        const QString key = QString::fromStdString(c.key);
        const QString name = QString::fromUtf8(c.shownName.c_str());
        // Name "Foo" with key "org.foo" reads "Foo (org.foo)"; an empty name, or one equal to the
        // key, leaves the key alone.
        const QString text = name.isEmpty() || name == key ? key : QStringLiteral("%1 (%2)").arg(name, key);
        auto* item = new QListWidgetItem(text, list_);
        // Rows can be ticked but not selected, as the selectable flag is left out.
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        item->setCheckState(c.counts ? Qt::Checked : Qt::Unchecked);
        item->setData(kKeyRole, key);
        item->setData(kNameRole, name);
    }
}

bool PlayersPage::Apply() {
    PlayerChoices choices;
    for (int i = 0; i < list_->count(); ++i) {
        const QListWidgetItem* item = list_->item(i);
        choices.entries.push_back({item->data(kKeyRole).toString().toStdString(),
                                   item->data(kNameRole).toString().toUtf8().toStdString(),
                                   item->checkState() == Qt::Checked});
    }
    // Done before the write, so the link receives the new choices even when saving fails and false
    // is returned.
    link_.SetChoices(choices);
    try {
        SavePlayerChoices(choices, path_, files_);
    } catch (const SpinTalliesError& e) {
        QMessageBox::warning(this, QStringLiteral("SpinTallies"), QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

void AddPlayersPage(OptionsDialog& dialog, MprisLink& link, FileSystem& files, const std::string& path) {
    // The dialog becomes the page's parent in AddPage, so the page needs no delete here.
    auto* page = new PlayersPage(link, files, path);
    dialog.AddPage(QStringLiteral("Players"), QStringLiteral("Players Whose Plays Count"), page,
                   [page] { return page->Apply(); });
}

}  // namespace spintallies
