// The tray programs' play path with the rules of rules.txt: a play counted
// under the renamed names (in local.dat and the journal), an excluded play
// not counted, and a change to the file taken in at the next play.
#include <gtest/gtest.h>

#include "app/app_state.h"
#include "app/player_tick.h"
#include "app/startup.h"
#include "core/file_io.h"
#include "stats/journal_file.h"
#include "stats/journal_write.h"
#include "stats/statistics_file.h"
#include "support/recording_chart_list.h"
#include "support/scripted_player.h"
#include "support/temp_folder.h"

namespace spintallies {
namespace {

using testing::RecordingChartList;
using testing::ScriptedPlayer;
using testing::SimClock;
using testing::TempFolder;

class RulesTick : public ::testing::Test {
protected:
    void SetUp() override {
        clock.Set(46004, 12 * 3600.0);
        LoadProgramData(state, folder.path, clock, files);
        state.settings.Counting = TagRule::AnySong;
        player.SetPlaylist({{"Band - Song (Remastered)", 240, ""}, {"Other Band - Other Song", 180, ""}});
    }

    // Plays the current song until it is handled; its tick's result.
    TickResult PlayUntilHandled() {
        for (int i = 0; i < 4 * 300; ++i) {
            clock.Advance(0.25);
            const TickResult r = PlayerTick(state, player, clock, files, list);
            if (r.PlayHandled) return r;
        }
        ADD_FAILURE() << "no play was handled";
        return {};
    }

    std::vector<JournalPlay> Journal() const {
        DiskFileSystem disk;
        return ReadJournal(folder.Read("plays.jsonl"), StampStatisticsOnDisk(folder.File("local.dat"), disk)).plays;
    }

    TempFolder folder;
    DiskFileSystem files;
    SimClock clock;
    ScriptedPlayer player{clock};
    RecordingChartList list;
    AppState state;
};

TEST_F(RulesTick, PlayIsCountedUnderTheRenamedNames) {
    // Written after start-up: the play reads the changed file.
    folder.Write("rules.txt", "artist \"band\" = \"The Band\"\npreset remastered\n");
    player.Play();
    const TickResult r = PlayUntilHandled();
    EXPECT_TRUE(r.PlayRecorded);
    EXPECT_EQ(r.Song.Standing, SongStanding::Counted);
    EXPECT_EQ(r.Song.Artist, "The Band");
    EXPECT_EQ(r.Song.Title, "Song");
    const SongTable table = ParseStatistics(folder.Read("local.dat"));
    ASSERT_EQ(table.rows.size(), 1u);
    EXPECT_EQ(table.rows[0].Artist, "The Band");
    EXPECT_EQ(table.rows[0].Title, "Song");
    const std::vector<JournalPlay> plays = Journal();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].artist, "The Band");
    EXPECT_EQ(plays[0].title, "Song");
}

TEST_F(RulesTick, ExcludedPlayIsNotCountedAndTheNextOneIs) {
    folder.Write("rules.txt", "exclude artist \"Band\"\n");
    player.Play();
    const TickResult r = PlayUntilHandled();
    EXPECT_TRUE(r.Excluded);
    EXPECT_FALSE(r.PlayRecorded);
    EXPECT_FALSE(r.Error);
    EXPECT_EQ(r.Song.Standing, SongStanding::Excluded);
    EXPECT_FALSE(folder.Has("local.dat"));
    player.Next();
    const TickResult next = PlayUntilHandled();
    EXPECT_TRUE(next.PlayRecorded);
    EXPECT_FALSE(next.Excluded);
    const SongTable table = ParseStatistics(folder.Read("local.dat"));
    ASSERT_EQ(table.rows.size(), 1u);
    EXPECT_EQ(table.rows[0].Artist, "Other Band");
}

}  // namespace
}  // namespace spintallies
