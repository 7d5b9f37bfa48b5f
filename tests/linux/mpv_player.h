// A real mpv with its MPRIS plugin, driven over the session bus, and audio
// files made at test time.
#pragma once

#include <QProcess>
#include <QString>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace spintallies::testing {

// The mpv program and the MPRIS plugin; empty when missing.
std::string MpvProgram();
std::string MpvMprisPlugin();
// Skips the test when mpv or its plugin is missing, except under CI, where the
// test fails: there setup must have installed them.
#define SPINTALLIES_REQUIRE_MPV()                                                           \
    do {                                                                                    \
        if (::spintallies::testing::MpvProgram().empty() ||                                 \
            ::spintallies::testing::MpvMprisPlugin().empty()) {                             \
            if (std::getenv("CI")) FAIL() << "mpv or mpv-mpris is not installed";           \
            GTEST_SKIP() << "mpv or mpv-mpris is not installed";                            \
        }                                                                                   \
    } while (0)

// Writes an MP3 of `seconds` seconds of silence at `path` (a WAV made here,
// encoded with lame); tags it with id3v2 when artist or title is given.
void MakeMp3(const std::string& path, int seconds, const std::string& artist = "",
             const std::string& title = "", const std::string& album = "");

// Writes a FLAC of `seconds` seconds of a quiet tone at `path` (made by sox)
// with the Vorbis comments ARTIST, TITLE and ALBUM (written by mutagen).
void MakeFlac(const std::string& path, int seconds, const std::string& artist, const std::string& title,
              const std::string& album);

class MpvPlayer {
public:
    // Starts mpv on the files (played in order) without sound or picture and
    // waits until it shows on the bus and plays. extraArgs go before the files.
    explicit MpvPlayer(const std::vector<std::string>& files,
                       const std::vector<std::string>& extraArgs = {});
    ~MpvPlayer();

    QString BusName() const { return busName_; }
    bool Started() const { return !busName_.isEmpty(); }
    // MPRIS methods of the player: "Pause", "Play", "Next", "Stop".
    bool Call(const QString& method);
    // Ends the player at once, as a crash or a kill would.
    void Kill();

private:
    std::unique_ptr<QProcess> process_;
    QString busName_;
};

// Waits, polling, until `done` returns true or `seconds` have passed. Qt's
// events are handled meanwhile, so the MPRIS link hears the bus.
bool WaitFor(double seconds, const std::function<bool()>& done);

// Handles Qt's events for `ms` milliseconds (a sleep during which the bus is heard).
void Pump(int ms);

// The project's own test MPRIS player (mpris-test-player), started with its
// options and songs ("Artist|Title|SECONDS[|FILE]") and driven through its
// standard input.
class TestPlayer {
public:
    TestPlayer(const std::vector<std::string>& options, const std::vector<std::string>& songs);
    ~TestPlayer();
    // It has put its names on the bus.
    bool Started() const { return started_; }
    // One command: "play", "pause", "stop", "next", "restart", "seek MS", "hang", "quit".
    void Command(const std::string& line);
    // Ends it at once; returns when its names have left the bus.
    void Kill();

private:
    std::unique_ptr<QProcess> process_;
    bool started_ = false;
    std::vector<QString> names_;
};

}  // namespace spintallies::testing
