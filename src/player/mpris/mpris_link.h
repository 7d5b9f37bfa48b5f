// The player link for Linux desktops: any media player that publishes itself
// on the session bus under the MPRIS interface (mpv, VLC, Audacious,
// Rhythmbox, Strawberry, Spotify, ...).
#pragma once

#include <QDBusConnection>
#include <QString>
#include <cstdint>
#include <string>

#include "player/player_link.h"

namespace spintallies {

class MprisLink : public PlayerLink {
public:
    // Talks to the players on `bus`; every call waits at most callTimeoutMs, so
    // a player that hangs cannot freeze the program.
    explicit MprisLink(QDBusConnection bus = QDBusConnection::sessionBus(), int callTimeoutMs = 200);

    // Looks at the players on the bus and takes a fresh reading of the one it
    // follows: the player it already follows while that one plays; otherwise
    // the first player (by bus name) that plays; otherwise the one it follows,
    // paused or stopped, while it is still there; otherwise the first player on
    // the bus. True when it follows one. The other calls answer from this reading.
    bool IsPlayerRunning() override;
    // PlaybackStatus: Playing 1, Paused 3, Stopped or no player 0. Playing
    // without any title, file name or artist yet also reads as 0.
    int32_t GetPlayState() override;
    // Position, from microseconds to milliseconds.
    double GetPlayPositionMs() override;
    // mpris:length in whole seconds, 0 when the player does not say.
    int32_t GetTrackLengthSeconds() override;
    // "Artist - Title" (or the title alone, or the file name) in the 8-bit set.
    std::string GetCleanTitle() override;
    // The local file of xesam:url ("file://", decoded), "" for anything else.
    std::string GetCurrentFilePath() override;
    // The text has no list number: a "." in a name or file name is kept.
    bool TitleHasListNumber() override { return false; }

    // The bus name of the player followed now, "" for none.
    QString FollowedPlayer() const { return followed_; }

private:
    struct Reading {
        bool present = false;
        int32_t state = 0;
        double positionMs = 0;
        int32_t lengthSeconds = 0;
        std::string title;     // 8-bit
        std::string filePath;  // as the file system names it
    };

    QStringList PlayerNames();
    QString Status(const QString& name);
    Reading Read(const QString& name);

    QDBusConnection bus_;
    int timeoutMs_;
    QString followed_;
    Reading reading_;
};

}  // namespace spintallies
