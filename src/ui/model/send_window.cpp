/*
 * Runs after a tick to pass news to the sender and collect what its last pass came to, and builds
 * the status box from that. The window's state carries the last outcome from tick to tick.
 */
#include "ui/model/send_window.h"

#include <utility>

#include "ui/model/send_page.h"

namespace spintallies {

SendPickUp PickUpSending(SendWorker& sender, const TickResult& tick, SendWindowState& state) {
    if (tick.Saved) sender.Wake();
    if (auto now = PlayingNowOf(tick.Song, tick.PlayerIdentity, state.playingNowSong)) sender.PlayingNow(std::move(*now));
    SendPickUp pickUp;
    std::optional<SendPassOutcome> outcome = sender.TakeOutcome();
    if (!outcome) return pickUp;
    // Replaced only when a pass has ended, so the box can still show the earlier outcome on later
    // ticks.
    state.last = std::move(outcome);
    pickUp.ended = true;
    pickUp.notice = SendNoticeOf(*state.last);
    return pickUp;
}

void TakeStatusOfPass(std::vector<std::string>& status, const SendPassOutcome& pass) {
    if (!pass.status.empty()) status = pass.status;
}

std::vector<std::string> SendStatusBoxLines(const std::vector<std::string>& status,
                                            const std::optional<SendPassOutcome>& last) {
    std::vector<std::string> lines;
    const std::string outcome = last ? SendOutcomeText(*last) : std::string();
    if (!outcome.empty()) lines.push_back(outcome);
    for (const std::string& line : status) {
        // With no outcome the comparison is with an empty text, so empty status lines are dropped.
        if (line != outcome) lines.push_back(line);
    }
    return lines;
}

}  // namespace spintallies
