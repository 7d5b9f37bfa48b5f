// The agreement of the journal of plays with local.dat, for the tests of the
// writers: the journal read against local.dat as it is now (ReadJournal)
// holds each play local.dat counts, once, and no other.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "core/data_files.h"
#include "core/file_io.h"
#include "core/name_storage.h"
#include "stats/journal_file.h"
#include "stats/journal_write.h"
#include "stats/statistics_file.h"

namespace spintallies::testing {

// A song as local.dat counts it: names without regard to case.
inline std::string CountedSongKey(std::string_view artist, std::string_view title, std::string_view album) {
    return NameKey(artist) + " - " + NameKey(title) + " - " + NameKey(album);
}

inline void ExpectJournalAgrees(const DataFiles& data, FileSystem& files) {
    const std::string bytes = files.Exists(data.journal) ? files.ReadAll(data.journal) : "";
    const JournalContents journal = ReadJournal(bytes, StampStatisticsOnDisk(data.statistics, files));
    std::map<std::string, int64_t> inJournal;
    std::set<std::string> ids;
    for (const JournalPlay& play : journal.plays) {
        ++inJournal[CountedSongKey(NameFromUtf8(play.artist), NameFromUtf8(play.title), NameFromUtf8(play.album))];
        EXPECT_TRUE(ids.insert(play.id).second) << "the play " << play.id << " counts twice";
    }
    std::map<std::string, int64_t> inStatistics;
    if (files.Exists(data.statistics)) {
        for (const SongRow& row : ParseStatistics(files.ReadAll(data.statistics)).rows) {
            if (row.TotalPlays > 0) inStatistics[CountedSongKey(row.Artist, row.Title, row.Album)] += row.TotalPlays;
        }
    }
    EXPECT_EQ(inJournal, inStatistics);
}

}  // namespace spintallies::testing
