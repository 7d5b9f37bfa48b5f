// Changing the names of the history counted so far: a rename of an artist, an
// album or a song across every week, month and total of local.dat, songs that
// the new names make one song merged, and the songs of an exclusion taken out.
// In memory only; the statistics store writes it (EditHistoryAndSave,
// stats/statistics_store.h) with its line in the journal.
#pragma once

#include <cstdint>
#include <string>

#include "stats/name_rules.h"
#include "stats/song_table.h"

namespace spintallies {

// The edits are the rules that IsHistoryEdit (stats/name_rules.h) names.

// What an edit does, or would do, to a table.
struct HistoryEditPlan {
    // A rename: the songs whose names it changes; an exclusion: the songs it
    // takes out.
    int32_t songs = 0;
    // Of the renamed songs, those that become one with another song (one
    // already called so, or one renamed with it): each such pair is one song
    // afterwards.
    int32_t merges = 0;
    // The plays of those songs in all.
    int64_t plays = 0;
    // Not empty: a merged count would pass what local.dat holds (32,639), and
    // the edit is refused whole. Names the song and the week, month or total.
    std::string refusal;
};

// What `rule` would do to `table`. Never throws.
HistoryEditPlan PlanHistoryEdit(const SongTable& table, const NameRule& rule);

// Makes the edit in `table`: a renamed song takes the rule's names; where a
// song's names (new or not) are the same song as an earlier row's (SameName
// in all three), the two become one in the earlier row's place, its names
// kept and every week and month slot and the total added; the songs of an
// exclusion are taken out. The previous week's and month's places follow the
// new counts (`periods` as UpdatePeriods left them). A refused edit leaves
// the table as it was. Never throws.
HistoryEditPlan EditHistory(SongTable& table, const Periods& periods, const NameRule& rule);

}  // namespace spintallies
