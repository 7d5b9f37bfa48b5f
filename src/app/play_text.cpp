/*
 * Turns the facts of a journal play into short display strings, falling back to what is known when
 * a time, length or name is missing. The functions keep no state, and ListenedText builds on
 * MinutesText.
 */
#include "app/play_text.h"

#include "core/text.h"

#include <cstdio>
#include <ctime>

#include "core/clock.h"

namespace spintallies {

std::string PlayTimeText(const JournalPlay& play) {
    if (!play.listenedAt) return FormatIsoDate(play.day);
    const std::time_t t = static_cast<std::time_t>(*play.listenedAt);
    std::tm local{};
#ifdef _WIN32
    // The Windows function takes the result first and returns 0 on success; the POSIX one takes
    // the time first and returns null on failure.
    const bool known = localtime_s(&local, &t) == 0;
#else
    const bool known = localtime_r(&t, &local) != nullptr;
#endif
    if (!known) return FormatIsoDate(play.day);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

std::string MinutesText(int64_t ms) {
    // Part seconds are dropped and minutes never roll over into hours: 3,723,900 ms is 3,723 s,
    // shown as 62:03.
    const int64_t seconds = ms / 1000;
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
    return text;
}

std::string ListenedText(const JournalPlay& play) {
    if (play.listenedMs && play.durationMs) {
        return MinutesText(*play.listenedMs) + " of " + MinutesText(*play.durationMs);
    }
    if (play.listenedMs) return MinutesText(*play.listenedMs);
    if (play.durationMs) return "? of " + MinutesText(*play.durationMs);
    return "";
}

std::string PlaysText(long long n) { return WithThousands(n) + (n == 1 ? " play" : " plays"); }

std::string PlaySourceText(const JournalPlay& play) {
    switch (play.source) {
        case PlaySource::Player: return play.player.empty() ? "player" : play.player;
        case PlaySource::Record: return "record";
        case PlaySource::Import: return play.file.empty() ? "import" : "import " + play.file;
    }
    return "";
}

}  // namespace spintallies
