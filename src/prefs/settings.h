#pragma once

#include <cstdint>

namespace spintallies {

// What Target counts. prefs.dat keeps it as the digit of "TargetType=": 0 a
// percentage of the song's length, 1 seconds. A file may hold another digit:
// it is kept as it is (and written back unchanged), counts in seconds, and the
// options dialog then shows neither choice.
enum class TargetUnit : uint8_t { Percentage = 0, Seconds = 1 };

// Which plays are counted, by where the song's names come from. prefs.dat
// keeps it as the digit of "IDchklog=": 1 only songs with tags, 0 every song
// (its names from the player's window text when it has no tags). Another
// digit is kept as it is and counts no song.
enum class TagRule : uint8_t { AnySong = 0, OnlyTagged = 1 };

struct Settings {
    int32_t Entries = 50;                     // most rows a chart shows; 0 or less: no cut
    int32_t Target = 30;                      // percentage or seconds, as Unit says
    TargetUnit Unit = TargetUnit::Seconds;    // any value but Percentage counts in seconds
    TagRule Counting = TagRule::OnlyTagged;   // any other value counts nothing
};

// Whether a song whose names come from its tags (`tagged`) or not is counted.
constexpr bool RuleCounts(TagRule rule, bool tagged) {
    return rule == TagRule::AnySong || (rule == TagRule::OnlyTagged && tagged);
}

}  // namespace spintallies
