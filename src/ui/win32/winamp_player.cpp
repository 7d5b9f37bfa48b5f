#include "winamp_player.h"

#ifdef SPINTALLIES_HAVE_WINAMP_LINK
#include "player/winamp/winamp_link.h"
#endif

namespace spintallies::win32 {

#ifdef SPINTALLIES_HAVE_WINAMP_LINK
std::unique_ptr<PlayerLink> MakeWinampPlayer() { return std::make_unique<WinampLink>(); }
#else
namespace {
// Without the Winamp link the program finds no player and counts nothing.
struct NoPlayer : PlayerLink {
    bool IsPlayerRunning() override { return false; }
    // Stopped, zero and empty agree with there being no player.
    PlayState GetPlayState() override { return PlayState::Stopped; }
    double GetPlayPositionMs() override { return 0; }
    int32_t GetTrackLengthSeconds() override { return 0; }
    std::string GetCleanTitle() override { return {}; }
    std::string GetCurrentFilePath() override { return {}; }
};
}  // namespace
std::unique_ptr<PlayerLink> MakeWinampPlayer() { return std::make_unique<NoPlayer>(); }
#endif

}  // namespace spintallies::win32
