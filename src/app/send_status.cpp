/*
 * Turns the state of sending into lines of text, from the settings, outbox state and plays the
 * caller passes in. SendStatusLines builds the list, using SendPlayText to name the plays set
 * aside and UtcText for the times.
 */
#include "app/send_status.h"

#include "app/play_text.h"

#include <ctime>
#include <unordered_map>

#include "core/text.h"
#include "send/listen_requests.h"

namespace spintallies {

namespace {

}  // namespace

std::string UtcText(int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
#ifdef _WIN32
    // The two platforms take the arguments in opposite order; both fill the caller's own tm
    // instead of a shared one.
    gmtime_s(&tm, &t);
#else
    gmtime_r(&t, &tm);
#endif
    // A four-digit year needs 23 characters and the closing zero, so 32 leaves room.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &tm);
    return text;
}

// A play without a listening time shows its day alone. The escaped bytes are an en dash in UTF-8.
std::string SendPlayText(const JournalPlay& play) {
    std::string text = (play.listenedAt ? UtcText(*play.listenedAt) : FormatIsoDate(play.day)) + "  " + play.artist +
                       " \xE2\x80\x93 " + play.title;
    if (!play.album.empty()) text += " (" + play.album + ")";
    return text;
}

std::vector<std::string> SendStatusLines(const SendSettings& settings, const OutboxState& state,
                                         const std::vector<JournalPlay>& counted) {
    std::vector<std::string> lines;
    lines.push_back("Waiting: " + PlaysText(WaitingPlays(counted, settings, state).size()));
    lines.push_back("Sent: " + PlaysText(state.sent.size()));
    lines.push_back("Set aside: " + PlaysText(state.aside.size()));
    // The pointers lead into `counted`, which must stay unchanged while the map is used. It is
    // filled only when plays were set aside, the one case that looks them up.
    std::unordered_map<std::string, const JournalPlay*> byId;
    if (!state.aside.empty()) {
        for (const JournalPlay& play : counted) byId[play.id] = &play;
    }
    for (const auto& [id, why] : state.aside) {
        std::string what = id;
        const auto it = byId.find(id);
        // A play set aside that is no longer among the counted ones is listed by its id and reason
        // alone.
        if (it != byId.end()) what += "  " + SendPlayText(*it->second);
        lines.push_back("  " + what + ": " + why);
    }
    lines.push_back("Last answer: " + (state.lastAt > 0 ? UtcText(state.lastAt) + ": " + state.lastAnswer : "none"));
    if (!state.refusedToken.empty()) lines.push_back("The server refused the token: nothing is sent until it is changed.");
    if (state.failures > 0) {
        lines.push_back("After " + WithThousands(state.failures) + (state.failures == 1 ? " fault" : " faults in a row") +
                        ", the next try is not before " + UtcText(state.retryAt) + ".");
    }
    return lines;
}

}  // namespace spintallies
