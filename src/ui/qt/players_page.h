// The options dialog's "Players" page of the Linux program: the players seen
// on the session bus (and those chosen before), each with a check box that
// says whether its plays count. The choices live in players.conf in
// $XDG_CONFIG_HOME/spintallies (normally ~/.config/spintallies); prefs.dat
// is not touched.
#pragma once

#include <QListWidget>
#include <QWidget>
#include <string>

#include "core/file_io.h"
#include "player/mpris/mpris_link.h"
#include "player/mpris/player_choices.h"

namespace spintallies {

class OptionsDialog;

// $XDG_CONFIG_HOME/spintallies/players.conf, or ~/.config/spintallies/players.conf
// when XDG_CONFIG_HOME is unset, empty or not absolute.
std::string PlayersFilePath();

// The window's own settings beside it (what the close mark does, as the
// person chose): spintallies.conf in the same folder, written by QSettings.
std::string WindowSettingsFilePath();

// The saved choices; none when the file is missing or cannot be read.
PlayerChoices LoadPlayerChoices(const std::string& path, FileSystem& files);

// Writes the choices whole (creating the folder); throws SpinTalliesError.
void SavePlayerChoices(const PlayerChoices& choices, const std::string& path, FileSystem& files);

// Players are remembered as they come: every player on the bus that
// players.conf does not name yet is added to the link's choices with the
// choice it has now (browsers skipped, others counted) and the file written,
// so the Players page lists it in later runs too, when it is not running.
// Returns true when something was added and saved; a file that cannot be
// written is tried again at the next call.
bool RememberSeenPlayers(MprisLink& link, FileSystem& files, const std::string& path);

class PlayersPage : public QWidget {
public:
    PlayersPage(MprisLink& link, FileSystem& files, std::string path, QWidget* parent = nullptr);

    // Saves the boxes as they are and hands them to the link; false when the
    // file could not be written (the user has been told).
    bool Apply();

    QListWidget* List() const { return list_; }

private:
    MprisLink& link_;
    FileSystem& files_;
    std::string path_;
    QListWidget* list_ = nullptr;
};

// Adds the Players page to an options dialog.
void AddPlayersPage(OptionsDialog& dialog, MprisLink& link, FileSystem& files, const std::string& path);

}  // namespace spintallies
