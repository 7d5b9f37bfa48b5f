/*
 * Checks artist and album charts: how songs are merged into groups, ordered, listed and marked
 * against the previous period. A test lays out song rows, wraps them in a state from ArtistState
 * or AlbumState, and hands that to a builder that writes into a RecordingChartList, whose rows,
 * images, events and repaints are then compared. The states stand in period 2, so slot 2 of a
 * history is "now" and slot 1 is what the movement marks are measured against.
 * LastPeriodGroupPosition is asked directly about that earlier ranking, and the last tests cover
 * counts that cannot be read.
 */
#include "charts/song_groups.h"

#include <gtest/gtest.h>

#include "chart_fixtures.h"
#include "charts/build_chart.h"
#include "core/errors.h"

namespace spintallies {
namespace {

using testing::ChartEvent;
using testing::Column;
using testing::HistoryOf;
using testing::Images;
using testing::RecordingChartList;
using testing::SongWith;
using testing::StateInSecondPeriods;
using Strings = std::vector<std::string>;
using Marks = std::vector<MovementImage>;

// The state keeps the fixture's index 2 for weeks and months and its limit of 50 entries. Counts
// written by SongWith with its default indexes therefore fall in the current period, and slot 1
// stays free for the previous one.
testing::ChartState ArtistState(std::vector<SongRow> rows, ChartPeriod period = ChartPeriod::Week) {
    testing::ChartState state = StateInSecondPeriods(std::move(rows));
    state.request.kind = ChartKind::Artists;
    state.request.period = period;
    return state;
}

// Setting the kind matters for LastPeriodGroupPosition, which reads it from the request.
// ShowArtistChart and ShowAlbumChart pass their own kind, which is why some tests below can give
// an ArtistState to both.
testing::ChartState AlbumState(std::vector<SongRow> rows, ChartPeriod period = ChartPeriod::Week) {
    testing::ChartState state = ArtistState(std::move(rows), period);
    state.request.kind = ChartKind::Albums;
    return state;
}

// The two spellings lie apart in the table, with other artists between them, so merging can't
// depend on neighbouring rows: 3 + 2 gives 5 under the first spelling, "Abba". The songs by y and
// z have no plays this week, which leaves two rows.
TEST(ArtistChart, CaseVariantsMakeOneGroupNamedAsFirstMet) {
    testing::ChartState state = ArtistState({SongWith("Abba", "a", "", 3, 0, 0), SongWith("x", "b", "", 1, 0, 0),
                                  SongWith("y", "c", "", 0, 0, 0), SongWith("z", "d", "", 0, 0, 0),
                                  SongWith("ABBA", "e", "", 2, 0, 0)});
    RecordingChartList list;
    ShowArtistChart(state, list);
    ASSERT_EQ(list.rows.size(), 2u);
    EXPECT_EQ(list.rows[0].text, "1");
    EXPECT_EQ(list.rows[0].cells, (Strings{"Abba", "5"}));
    EXPECT_EQ(list.rows[1].cells, (Strings{"x", "1"}));
}

// X and Y tie at 4 plays. X's plays sit in rows 9 and 10, after Y's in row 8, but its unplayed
// song in row 3 was met earlier. Ties thus follow the first song of the group in the table, played
// or not; ordering by first play would put Y on top.
TEST(ArtistChart, EqualTotalsInOrderOfEachGroupsFirstSong) {
    std::vector<SongRow> rows;
    for (int r = 1; r <= 10; ++r) rows.push_back(SongWith("other" + std::to_string(r), "t", "", 0, 0, 0));
    rows[2] = SongWith("X", "t", "", 0, 0, 0);  // row 3: X first met, no play this week
    rows[7] = SongWith("Y", "t", "", 4, 0, 0);  // row 8: Y, 4 plays
    rows[8] = SongWith("x", "t", "", 3, 0, 0);  // rows 9, 10: X's 4 plays
    rows[9] = SongWith("X", "t", "", 1, 0, 0);
    testing::ChartState state = ArtistState(rows);
    RecordingChartList list;
    ShowArtistChart(state, list);
    EXPECT_EQ(Column(list, 1), (Strings{"X", "Y"}));
    EXPECT_EQ(Column(list, 2), (Strings{"4", "4"}));
}

TEST(GroupCharts, EmptyNamesAndTheAlbumKey) {
    std::vector<SongRow> rows = {
        SongWith("", "no artist", "Gold", 5, 0, 0),
        SongWith("Solo", "no album", "", 4, 0, 0),
        SongWith("Band", "t", "Live", 3, 0, 0),
        SongWith("Other", "t", "Live", 2, 0, 0),  // same album, other artist: its own group
        SongWith("band", "t", "LIVE", 1, 0, 0),
    };
    // The song without an artist joins no artist group, so its 5 plays are missing here. Band
    // reaches 3 + 1 = 4 and ties with Solo, which was met first.
    RecordingChartList artists;
    ShowArtistChart(ArtistState(rows), artists);
    EXPECT_EQ(Column(artists, 1), (Strings{"Solo", "Band", "Other"}));
    EXPECT_EQ(Column(artists, 2), (Strings{"4", "4", "2"}));

    // An album needs a title but not an artist: "Gold - " keeps the separator with nothing behind
    // it, while Solo's song without an album is left out. "Live" splits by artist, giving Band 3 +
    // 1 = 4 and Other 2.
    RecordingChartList albums;
    ShowAlbumChart(AlbumState(rows), albums);
    EXPECT_EQ(Column(albums, 1), (Strings{"Gold - ", "Live - Band", "Live - Other"}));
    EXPECT_EQ(Column(albums, 2), (Strings{"5", "4", "2"}));
}

// Groups are matched on the joined text, letter case aside, and not on album and artist
// separately. Both rows therefore add up to 2 + 3 = 5, shown in the spelling of the first.
TEST(AlbumChart, KeysHoldingTheSeparatorCompareAsWholeTexts) {
    // "A - B" by "C" and "A" by "B - C" give the same key "A - B - C".
    std::vector<SongRow> rows = {SongWith("C", "t", "A - B", 2, 0, 0),
                                 SongWith("b - c", "t", "a", 3, 0, 0)};
    RecordingChartList list;
    ShowAlbumChart(AlbumState(rows), list);
    EXPECT_EQ(Column(list, 1), (Strings{"A - B - C"}));
    EXPECT_EQ(Column(list, 2), (Strings{"5"}));
}

// Row order decides the result. The first song meets no group yet and can't make one, so its 7
// plays are dropped; the second makes the group with 1 play; the third has no album either but
// finds the key and adds 2. The total is 3, not 10.
TEST(AlbumChart, SongWithoutAlbumJoinsAnEqualKeyButMakesNoGroup) {
    // Album " - Foo" by "Bar" has the key " - Foo - Bar", which is also the key
    // of a song by "Foo - Bar" without an album.
    std::vector<SongRow> rows = {SongWith("Foo - Bar", "t", "", 7, 0, 0),
                                 SongWith("Bar", "t", " - Foo", 1, 0, 0),
                                 SongWith("FOO - BAR", "t", "", 2, 0, 0)};
    RecordingChartList list;
    ShowAlbumChart(AlbumState(rows), list);
    EXPECT_EQ(Column(list, 1), (Strings{" - Foo - Bar"}));
    EXPECT_EQ(Column(list, 2), (Strings{"3"}));
}

TEST(GroupCharts, NoPlayClearsAndListsNothing) {
    std::vector<SongRow> rows = {SongWith("a", "t", "b", 0, 0, 0)};
    for (auto show : {ShowArtistChart, ShowAlbumChart}) {
        RecordingChartList list;
        list.AddRow("old", MovementImage::None);
        list.Forget();
        show(ArtistState(rows), list);
        ASSERT_EQ(list.events.size(), 1u) << testing::DescribeEvents(list.events);
        EXPECT_EQ(list.events[0].kind, ChartEvent::kClear);
        EXPECT_TRUE(list.rows.empty());
    }
}

TEST(GroupCharts, PeriodOutsideTheThreeListsNothing) {
    // The song has plays in the week, the month and in all, so an empty list can come from the
    // period value alone. The list is still cleared.
    testing::ChartState state = ArtistState({SongWith("a", "t", "b", 1, 1, 1)}, static_cast<ChartPeriod>(0));
    RecordingChartList list;
    ShowArtistChart(state, list);
    EXPECT_EQ(list.clears, 1);
    EXPECT_TRUE(list.rows.empty());
}

// An all-time row has nothing to have moved against: no mark.
TEST(GroupCharts, AllTimeRowsHaveNoMark) {
    std::vector<SongRow> rows = {SongWith("a", "t", "x", 0, 0, 3), SongWith("b", "t", "y", 0, 0, 2)};
    for (auto show : {ShowArtistChart, ShowAlbumChart}) {
        RecordingChartList list;
        show(ArtistState(rows, ChartPeriod::AllTime), list);
        EXPECT_EQ(Images(list), (Marks{MovementImage::None, MovementImage::None}));
        // The expected number equals the plays of the top group, 3, just as it equals 60000 in the
        // test of large totals below.
        EXPECT_EQ(list.repaints, 3);
    }
}

// With the index at 1 there is no earlier period to rank, so both groups count as new. The plays
// are put in slot 1 to fall in that first period.
TEST(GroupCharts, FirstWeekAndMonthShowNew) {
    std::vector<SongRow> rows = {SongWith("a", "t", "x", 2, 2, 0, 1, 1), SongWith("b", "t", "y", 1, 1, 0, 1, 1)};
    for (ChartPeriod period : {ChartPeriod::Week, ChartPeriod::Month}) {
        testing::ChartState state = ArtistState(rows, period);
        state.periods = {1, 1, 1, 1};
        RecordingChartList list;
        ShowArtistChart(state, list);
        EXPECT_EQ(Images(list), (Marks{MovementImage::New, MovementImage::New}));
    }
}

TEST(GroupCharts, IndexBelowOneCountsAsTheFirstPeriod) {
    std::vector<SongRow> rows = {SongWith("a", "t", "x", 2, 2, 0, 1, 1)};
    for (ChartPeriod period : {ChartPeriod::Week, ChartPeriod::Month}) {
        testing::ChartState state = AlbumState(rows, period);
        // Both the week and the month index lie below one, yet the 2 plays of slot 1 are found and
        // marked as in a true first period.
        state.periods = {0, -1, 1, 1};
        RecordingChartList list;
        ShowAlbumChart(state, list);
        EXPECT_EQ(Column(list, 2), (Strings{"2"}));
        EXPECT_EQ(Images(list), (Marks{MovementImage::New}));
    }
}

// Plays last week (week 1) and this week (week 2) for an artist song.
SongRow Played(const std::string& artist, const std::string& album, int lastWeek, int thisWeek) {
    // Zero counts leave both histories empty and the total at 0, so these rows suit week and month
    // charts but add nothing to an all-time one.
    SongRow song = SongWith(artist, "t", album, 0, 0, 0);
    if (lastWeek > 0 && thisWeek > 0) {
        song.WeekHistory = HistoryOf({{1, lastWeek}, {2, thisWeek}});
    } else if (lastWeek > 0) {
        // This history ends after slot 1. Reading week 2 from it must give no plays, although the
        // text is shorter than that slot.
        song.WeekHistory = HistoryOf({{1, lastWeek}});
    } else if (thisWeek > 0) {
        song.WeekHistory = HistoryOf({{2, thisWeek}});
    }
    song.MonthHistory = song.WeekHistory;  // the same counts for months 1 and 2
    return song;
}

TEST(GroupMovement, ArtistImagesAgainstLastWeek) {
    std::vector<SongRow> rows = {
        Played("Top", "", 4, 1),    // first last week, third now: down
        Played("Fresh", "", 0, 9),  // no play last week: new
        Played("Steady", "", 3, 5), // second last week, second now: same
        Played("Climber", "", 1, 0),
        Played("climber", "", 1, 0),  // with the row above, third last week (2 plays)
        Played("CLIMBER", "", 0, 0),
    };
    // One more song without plays changes no total. The Climber group has 1 + 1 = 2 plays last
    // period and none now, so it holds third place in the old ranking without being listed in the
    // new one.
    rows.push_back(Played("Climber", "", 0, 0));
    for (ChartPeriod period : {ChartPeriod::Week, ChartPeriod::Month}) {
        RecordingChartList list;
        ShowArtistChart(ArtistState(rows, period), list);
        EXPECT_EQ(Column(list, 1), (Strings{"Fresh", "Steady", "Top"}));
        EXPECT_EQ(Images(list), (Marks{MovementImage::New, MovementImage::Same, MovementImage::Down}));
    }
}

// Last week's order is a (5), b (4), c (1). This week c leads with 3 and a follows with 1, so c
// goes from third to first and a from first to second. b has dropped out but still counted in the
// old ranking.
TEST(GroupMovement, ArtistMovingUp) {
    std::vector<SongRow> rows = {Played("a", "", 5, 1), Played("b", "", 4, 0), Played("c", "", 1, 3)};
    RecordingChartList list;
    ShowArtistChart(ArtistState(rows), list);
    EXPECT_EQ(Column(list, 1), (Strings{"c", "a"}));
    EXPECT_EQ(Images(list), (Marks{MovementImage::Up, MovementImage::Down}));
}

// Each Band song had a single play last week, fewer than the 2 of "Other Album". Only their sum, 1
// + 1 + 1 = 3, puts the album first, so the Down mark fails if songs are ranked before they are
// added up.
TEST(GroupMovement, AlbumSongsSummedLastWeek) {
    std::vector<SongRow> rows = {
        Played("Band", "Album", 1, 0), Played("Other", "Other Album", 2, 9),
        Played("Band", "Album", 1, 0), Played("BAND", "album", 1, 2),
    };
    RecordingChartList list;
    ShowAlbumChart(AlbumState(rows), list);
    EXPECT_EQ(Column(list, 1), (Strings{"Other Album - Other", "Album - Band"}));
    // "Album - Band" was first last week with 3 plays and is second now;
    // "Other Album - Other" was second with 2.
    EXPECT_EQ(Images(list), (Marks{MovementImage::Up, MovementImage::Down}));
}

TEST(GroupMovement, SongsWithoutAlbumRankAmongLastWeeksAlbums) {
    std::vector<SongRow> rows = {
        Played("Solo", "", 5, 0),       // entry " - Solo" last week, 5 plays: first
        Played("Band", "Album", 3, 1),  // second last week, first now
    };
    // The two rankings differ on songs without an album: last week's gives them an entry, this
    // week's chart does not list them. The Up mark for "Album - Band" depends on " - Solo" having
    // held first place.
    RecordingChartList list;
    ShowAlbumChart(AlbumState(rows), list);
    EXPECT_EQ(Column(list, 1), (Strings{"Album - Band"}));
    EXPECT_EQ(Images(list), (Marks{MovementImage::Up}));

    testing::ChartState state = AlbumState(rows);
    EXPECT_EQ(LastPeriodGroupPosition(state, " - SOLO"), 1);
    EXPECT_EQ(LastPeriodGroupPosition(state, "album - band"), 2);
    // No artist entries for songs without an artist, in the artist ranking.
    state.table.rows.push_back(Played("", "Gold", 9, 0));
    // The new row enters the album ranking as "Gold - " with 9 plays, ahead of " - Solo" with 5
    // and "Album - Band" with 3. Among artists it has no entry, so Band stays second behind Solo.
    EXPECT_EQ(LastPeriodGroupPosition(state, "Album - Band"), 3);
    state.request.kind = ChartKind::Artists;
    EXPECT_EQ(LastPeriodGroupPosition(state, ""), 0);
    EXPECT_EQ(LastPeriodGroupPosition(state, "band"), 2);
}

TEST(LastPeriodGroupPosition, ZeroWithoutAPreviousRanking) {
    testing::ChartState state = ArtistState({Played("a", "x", 3, 1)});
    EXPECT_EQ(LastPeriodGroupPosition(state, "A"), 1);
    EXPECT_EQ(LastPeriodGroupPosition(state, "nobody"), 0);
    // From here one condition at a time rules out a previous ranking: all time, then tracks, then
    // the first week. The settings changed before are put back in between, so that each 0 has a
    // single cause.
    state.request.period = ChartPeriod::AllTime;
    EXPECT_EQ(LastPeriodGroupPosition(state, "a"), 0);
    state.request.period = ChartPeriod::Week;
    state.request.kind = ChartKind::Tracks;
    EXPECT_EQ(LastPeriodGroupPosition(state, "a"), 0);
    state.request.kind = ChartKind::Artists;
    state.periods.WeekIndex = 1;
    EXPECT_EQ(LastPeriodGroupPosition(state, "a"), 0);
}

TEST(GroupCharts, EntriesOneListsTheTopGroupWithoutRepaint) {
    std::vector<SongRow> rows = {SongWith("a", "t", "x", 2, 0, 0), SongWith("b", "t", "y", 3, 0, 0)};
    testing::ChartState state = ArtistState(rows);
    state.request.entries = 1;
    RecordingChartList list;
    ShowArtistChart(state, list);
    EXPECT_EQ(Column(list, 1), (Strings{"b"}));
    EXPECT_EQ(list.repaints, 0);
}

// Three songs of 20000 plays make 60000, more than a signed 16-bit number holds. Wrapped, it would
// be -5536 and fall behind Other's 32639, so both the order and the text depend on a wider sum.
TEST(GroupCharts, TotalsPastSixteenBitsAreShownWhole) {
    std::vector<SongRow> rows;
    for (int i = 0; i < 3; ++i) rows.push_back(SongWith("Prolific", "t" + std::to_string(i), "A", 0, 0, 20000));
    rows.push_back(SongWith("Other", "t", "B", 0, 0, 32639));
    testing::ChartState state = ArtistState(rows, ChartPeriod::AllTime);
    RecordingChartList list;
    ShowArtistChart(state, list);
    EXPECT_EQ(Column(list, 1), (Strings{"Prolific", "Other"}));
    EXPECT_EQ(Column(list, 2), (Strings{"60000", "32639"}));
    EXPECT_EQ(list.repaints, 60000);
}

TEST(GroupSongs, KeepsEveryGroupMetAlsoWithoutPlays) {
    testing::ChartState state = ArtistState({SongWith("a", "t", "x", 0, 0, 0), SongWith("", "t", "x", 4, 0, 0),
                                  SongWith("A", "t", "y", 2, 0, 0), SongWith("b", "t", "", 1, 0, 0)});
    // The grouping does not depend on a period: GroupCounts takes the span separately and returns
    // counts under the same indexes as the names. Here the span covers week 2, where "a" gets 0 +
    // 2 plays.
    const SlotSpan week2{SlotHistory::Weeks, 2, 2};
    SongGroups artists = GroupSongsOf(state.table, ChartKind::Artists);
    ASSERT_EQ(artists.names.size(), 2u);
    EXPECT_EQ(artists.names[0], "a");
    EXPECT_EQ(GroupCounts(state.table, artists, week2)[0], 2);
    EXPECT_EQ(artists.names[1], "b");
    SongGroups albums = GroupSongsOf(state.table, ChartKind::Albums);
    ASSERT_EQ(albums.names.size(), 3u);
    EXPECT_EQ(albums.names[0], "x - a");
    EXPECT_EQ(albums.names[1], "x - ");
    EXPECT_EQ(GroupCounts(state.table, albums, week2)[1], 4);
    EXPECT_EQ(albums.names[2], "y - A");
}

}  // namespace
}  // namespace spintallies

namespace spintallies {
namespace {

// Last week "a" has 32639 + 32639 = 65278 plays, while b and c tie at 30000 and keep table order.
// This week the totals are just 2, 1 and 1 in the same order, hence three Same marks.
TEST(GroupMovement, LargePreviousTotalsRankByTotalThenFirstMeeting) {
    // Totals far above the number of keys, equal ones among them.
    std::vector<SongRow> rows = {Played("b", "", 30000, 1), Played("a", "", 32639, 1),
                                 Played("A", "", 32639, 1), Played("c", "", 30000, 1)};
    testing::ChartState state = ArtistState(rows);
    EXPECT_EQ(LastPeriodGroupPosition(state, "a"), 1);
    EXPECT_EQ(LastPeriodGroupPosition(state, "B"), 2);
    EXPECT_EQ(LastPeriodGroupPosition(state, "c"), 3);
    RecordingChartList list;
    ShowArtistChart(state, list);
    EXPECT_EQ(Column(list, 1), (Strings{"a", "b", "c"}));
    EXPECT_EQ(Images(list), (Marks{MovementImage::Same, MovementImage::Same, MovementImage::Same}));
}

TEST(GroupCharts, MarksAgreeWithThePreviousRankingByName) {
    std::vector<SongRow> rows = {Played("x", "", 5, 1), Played("Y", "", 1, 2)};
    testing::ChartState state = ArtistState(rows);
    RecordingChartList built;
    ShowArtistChart(state, built);
    EXPECT_EQ(Column(built, 1), (Strings{"Y", "x"}));
    EXPECT_EQ(Images(built), (Marks{MovementImage::Up, MovementImage::Down}));
    // Takes the name from the first cell of each built row, looks up its old position and works
    // out the mark again. Rows count from 0 and positions from 1, hence r + 1: Y goes from 2 to 1,
    // x from 1 to 2.
    for (size_t r = 0; r < built.rows.size(); ++r) {
        const int32_t before = LastPeriodGroupPosition(state, built.rows[r].cells.at(0));
        EXPECT_EQ(built.rows[r].image, ChooseMovementImage(2, before, static_cast<int64_t>(r + 1)));
    }
}

// A slot whose bytes decode past 32767: only a damaged local.dat holds one.
std::string DamagedWeek1() { return std::string("\x00\x81", 2) + PackCount(1); }

TEST(GroupCharts, UnreadableLastWeekFailsAtTheFirstRowThatNeedsIt) {
    std::vector<SongRow> rows = {Played("a", "x", 0, 1)};
    // Slot 2 is readable and holds 1 play, so the group earns a row before last week's damaged
    // slot is needed for its mark. The error therefore comes after the clear, and the list is left
    // empty.
    rows[0].WeekHistory = DamagedWeek1();
    for (auto show : {ShowArtistChart, ShowAlbumChart}) {
        RecordingChartList list;
        EXPECT_THROW(show(ArtistState(rows), list), SpinTalliesError);
        ASSERT_EQ(list.events.size(), 1u);  // cleared, then no row
        EXPECT_EQ(list.events[0].kind, ChartEvent::kClear);
    }
    // Without a row to show, last week is never read.
    rows[0].WeekHistory = std::string("\x00\x81", 2);
    RecordingChartList list;
    EXPECT_NO_THROW(ShowArtistChart(ArtistState(rows), list));
    EXPECT_EQ(list.clears, 1);
    // All time needs no previous period.
    EXPECT_NO_THROW(ShowArtistChart(ArtistState({Played("a", "x", 0, 0)}, ChartPeriod::AllTime), list));
}

// The bad count is in week 2 of the second song, while the first is readable with 3 plays. No
// event may be recorded, not even a clear, so the counts must be read before the list is touched.
// The group charts above differ: a bad previous week shows up after their clear.
TEST(TrackChart, UnreadableCountFailsBeforeAnyRow) {
    std::vector<SongRow> rows = {Played("a", "x", 0, 3), Played("b", "y", 0, 0)};
    rows[1].WeekHistory = std::string(2, '\0') + std::string("\x10\xF0", 2);
    RecordingChartList list;
    EXPECT_THROW(ShowWeekTracks(ArtistState(rows), list), SpinTalliesError);
    EXPECT_TRUE(list.events.empty());
}

}  // namespace
}  // namespace spintallies
