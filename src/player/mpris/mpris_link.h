// The player link for Linux desktops: any media player that publishes itself
// on the session bus under the MPRIS interface (mpv, VLC, Audacious,
// Rhythmbox, Strawberry, Spotify, ...).
//
// It follows the bus by its signals: players coming and going
// (NameOwnerChanged), their properties (PropertiesChanged) and their jumps
// (Seeked). A player that appears is asked once for all it has, without
// waiting for the answer; what the players say is kept here, and play
// detection reads only that. No call of this link waits for a player, so a
// slow or hung player cannot hold up the program. Signals and answers arrive
// through the Qt event loop of the thread that made the link.
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "player/mpris/mpris_player_state.h"
#include "player/mpris/player_choices.h"
#include "player/player_link.h"

namespace spintallies {

// A player on the bus, as the Players page lists it.
struct SeenPlayer {
    std::string key;        // PlayerKeyOfBusName of its first bus name
    std::string shownName;  // its Identity, or the key
    bool isBrowser = false;
};

class MprisLink : public QObject, public PlayerLink {
    Q_OBJECT

public:
    // Watches the players on `bus`; `choices` say which of them count.
    explicit MprisLink(QDBusConnection bus = QDBusConnection::sessionBus(), PlayerChoices choices = {});

    // Chooses the player to follow from what the players last said: the one
    // it already follows while that one plays; otherwise the first (by bus
    // name) that plays; otherwise the one it follows, paused or stopped, while
    // it is still there; otherwise the first player on the bus. Only players
    // that count, and that have said something, are chosen. True when it
    // follows one. The other calls answer for that player.
    bool IsPlayerRunning() override;
    // PlaybackStatus: playing, paused, or stopped (also with no player).
    // Playing without any title, file name or artist yet also reads as stopped.
    PlayState GetPlayState() override;
    // The last reported position moved on by the time since and Rate.
    double GetPlayPositionMs() override;
    // mpris:length in whole seconds, 0 when the player does not say.
    int32_t GetTrackLengthSeconds() override;
    // "Artist - Title" (or the title alone, or the file name) in the 8-bit set.
    std::string GetCleanTitle() override;
    // The local file of xesam:url ("file://", decoded), "" for anything else.
    std::string GetCurrentFilePath() override;
    PlayerNames GetPlayerNames() override;
    // Its Identity, or its bus name's key when it gives none.
    std::string GetPlayerIdentity() override;
    // The text has no list number: a "." in a name or file name is kept.
    bool TitleHasListNumber() override { return false; }
    // A new play begins when the followed player starts another track, jumps
    // back to the start or plays again after a stop, and when another player
    // is followed; never from the position alone, which some players do not
    // report or always report as 0.
    bool CountsPlayStarts() override { return true; }
    uint64_t PlayStarts() override { return playStarts_; }
    // Calls `wake` after every change it hears of (a player coming or going,
    // its state, song, position jump or rate, an answer, a new choice).
    bool OnChange(std::function<void()> wake) override {
        wake_ = std::move(wake);
        return true;
    }

    // The bus name of the player followed now, "" for none.
    QString FollowedPlayer() const;
    // The players on the bus now, one per program (two names of one
    // connection are one player), by bus name.
    std::vector<SeenPlayer> SeenPlayers() const;
    const PlayerChoices& Choices() const { return choices_; }
    void SetChoices(PlayerChoices choices) {
        choices_ = std::move(choices);
        Changed();
    }

private slots:
    void OnNameOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);
    void OnPropertiesChanged(const QDBusMessage& message);
    void OnSeeked(const QDBusMessage& message);

private:
    double Now() const;
    void Changed() {
        if (wake_) wake_();
    }
    void AddName(const QString& name, const QString& owner);
    void RemoveName(const QString& name, const QString& owner);
    void AskAll(const QString& owner);
    void AskPosition(const QString& owner);
    bool Counts(const MprisPlayerState& player) const;

    QDBusConnection bus_;
    PlayerChoices choices_;
    std::chrono::steady_clock::time_point epoch_;
    std::map<QString, MprisPlayerState> players_;  // by unique bus name
    std::map<QString, bool> asking_;               // a GetAll is under way for this owner
    QString followed_;                             // unique name of the player followed, "" none
    uint64_t followedStarts_ = 0;                  // its playStarts when last looked at
    uint64_t playStarts_ = 0;
    std::function<void()> wake_;
};

}  // namespace spintallies
