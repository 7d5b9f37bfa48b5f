// What a window does with its sender of plays (app/send_worker.h), the same in
// both: after each tick, the sender woken after a save and told what plays
// now, and the outcome of its last pass picked up, never waited for; the
// message for a refused token told once; and the "Send plays" page's box of
// how sending stands, the last pass's outcome first.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/player_tick.h"
#include "app/send_pass.h"
#include "app/send_worker.h"

namespace spintallies {

struct SendWindowState {
    std::optional<SendPassOutcome> last;  // the outcome of the sender's last pass, for the page
    std::string playingNowSong;           // the song last told of as playing now (PlayingNowOf)
};

struct SendPickUp {
    bool ended = false;                 // a pass ended since the last pick-up: the page's box is told again
    std::optional<std::string> notice;  // the tray's message for a refused token (SendNoticeOf)
};

// After a tick that ran (not TickResult::Skipped).
SendPickUp PickUpSending(SendWorker& sender, const TickResult& tick, SendWindowState& state);

// The page's lines of how sending stands (SendPage::status) after a pass
// that told them (SendPassOutcome::status); as they were otherwise.
void TakeStatusOfPass(std::vector<std::string>& status, const SendPassOutcome& pass);

// The lines of the page's box: how the last pass ended (none yet: left out),
// then how sending stands (SendPage::status), without the same line twice.
std::vector<std::string> SendStatusBoxLines(const std::vector<std::string>& status,
                                            const std::optional<SendPassOutcome>& last);

}  // namespace spintallies
