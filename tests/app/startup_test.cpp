/*
 * Checks how LoadProgramData fills an AppState from local.dat and prefs.dat in a folder. Most
 * tests run on files held in memory with a clock set by hand, so the test picks the current week
 * and month and can count writes. A load either completes or throws and leaves the state as it
 * was. The last test uses the real disk, since it needs a folder standing where the file should
 * be.
 */
#include "app/startup.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/errors.h"
#include "stats/memory_files.h"
#include "support/temp_folder.h"

namespace spintallies {
namespace {

using testing::Hex;
using testing::MemoryFileSystem;

// Start day 4 March 2002; song 1 played twice in week 1, song 2 three times in
// week 1 and once in week 2, all in month 1.
std::string TwoSongs() {
    return " 37319" + Hex("FF FF 02 FE FF") + "a" + Hex("FF") + "b" +
           Hex("FF FF 02 FE FF 02 FE FF 02 FE FF") + "c" + Hex("FF") + "d" +
           Hex("FF FF 03 FE 01 FE FF 04 FE FF 04 FE FF") + "rookie\r\n";
}

// GoogleTest makes a new fixture for each test, but within one test the state carries over from
// one load to the next.
class StartUp : public ::testing::Test {
protected:
    AppState state;
    FixedClock clock;
    MemoryFileSystem files;
};

TEST_F(StartUp, FreshStartInAnEmptyFolder) {
    clock.today = SerialFromCivil(2026, 12, 13);
    // Both are moved off Tracks and Week, so the checks below show that the load sets them back.
    state.CurrentChartKind = ChartKind::Albums;
    state.CurrentChartPeriod = ChartPeriod::AllTime;
    LoadProgramData(state, "prog", clock, files);
    EXPECT_EQ(state.data.folder, "prog");
    EXPECT_EQ(state.CurrentChartKind, ChartKind::Tracks);
    EXPECT_EQ(state.CurrentChartPeriod, ChartPeriod::Week);
    EXPECT_EQ(state.store.table.StartDate, clock.today);
    EXPECT_EQ(SongCount(state.store.table), 0);
    EXPECT_EQ(state.store.periods.WeekIndex, 1);
    EXPECT_EQ(state.store.periods.MonthIndex, 1);
    EXPECT_EQ(state.store.periods.PosWeekIndex, 1);
    EXPECT_EQ(state.store.periods.PosMonthIndex, 1);
    EXPECT_EQ(state.settings.Entries, 50);
    EXPECT_EQ(state.settings.Target, 30);
    EXPECT_EQ(state.settings.Unit, TargetUnit::Seconds);
    EXPECT_EQ(state.settings.Counting, TagRule::OnlyTagged);
    // A first start leaves the folder empty.
    EXPECT_TRUE(files.files.empty());
}

TEST_F(StartUp, LoadedLifeRanksThePreviousWeekAndMonthAtOnce) {
    files.files["prog/local.dat"] = TwoSongs();
    // Hex 0A is the 10 expected for Entries below; Target is not in the file and keeps its default
    // of 30.
    files.files["prog/prefs.dat"] = "\"Entries=" + Hex("0A FE") + "\"\r\n\"IDchklog=0\"\r\n";
    clock.today = SerialFromCivil(2002, 4, 8);  // week 6, month 2
    // The closing slash is dropped from the folder that is kept.
    LoadProgramData(state, "prog/", clock, files);
    EXPECT_EQ(state.data.folder, "prog");
    ASSERT_EQ(SongCount(state.store.table), 2);
    EXPECT_EQ(state.store.periods.WeekIndex, 6);
    EXPECT_EQ(state.store.periods.PosWeekIndex, 6);
    EXPECT_EQ(state.store.periods.MonthIndex, 2);
    EXPECT_EQ(state.store.periods.PosMonthIndex, 2);
    EXPECT_EQ(state.store.table.rows[0].LastMonthPosition, 2);  // 2 plays
    EXPECT_EQ(state.store.table.rows[1].LastMonthPosition, 1);  // 4 plays
    EXPECT_EQ(state.store.table.rows[0].LastWeekPosition, 0);   // week 5 had no play
    EXPECT_EQ(state.settings.Entries, 10);
    EXPECT_EQ(state.settings.Counting, TagRule::AnySong);
    EXPECT_EQ(state.settings.Target, 30);
    // The previous places are worked out in memory, without saving.
    EXPECT_EQ(files.writes, 0);

    // 10 March 2002 is a Sunday, six days after the start on a Monday, yet already week 2: weeks
    // are not counted in sevens from the start day.
    clock.today = SerialFromCivil(2002, 3, 10);  // week 2: week 1 is ranked
    LoadProgramData(state, "prog", clock, files);
    EXPECT_EQ(state.store.table.rows[0].LastWeekPosition, 2);
    EXPECT_EQ(state.store.table.rows[1].LastWeekPosition, 1);
}

TEST_F(StartUp, ADamagedFileEndsTheStartAndChangesNothing) {
    const std::string cut = TwoSongs().substr(0, 30);
    files.files["prog/local.dat"] = cut;
    // A completed load would set this back to Tracks, so finding Artists afterwards shows the
    // failed one stopped before touching the chart choice.
    state.CurrentChartKind = ChartKind::Artists;
    clock.today = 37319;
    try {
        LoadProgramData(state, "prog", clock, files);
        FAIL();
    } catch (const SpinTalliesError& e) {
        EXPECT_EQ(e.file, "local.dat");
    }
    EXPECT_EQ(state.CurrentChartKind, ChartKind::Artists);
    EXPECT_EQ(files.files["prog/local.dat"], cut);
    EXPECT_EQ(files.writes, 0);

    // Now local.dat is good and prefs.dat is not; the two songs already readable must still not
    // reach the state.
    files.files["prog/local.dat"] = TwoSongs();
    files.files["prog/prefs.dat"] = "TargetType=x";
    try {
        LoadProgramData(state, "prog", clock, files);
        FAIL();
    } catch (const SpinTalliesError& e) {
        EXPECT_EQ(e.file, "prefs.dat");
    }
    EXPECT_EQ(SongCount(state.store.table), 0);
}

// A folder in the file's place must not pass for a missing file, which would give a fresh start.
TEST(StartUpOnDisk, AFolderNamedLikeTheFileIsAnError) {
    testing::TempFolder folder;
    std::filesystem::create_directory(folder.File("local.dat"));
    AppState state;
    FixedClock clock;
    clock.today = 37319;
    DiskFileSystem files;
    EXPECT_THROW(LoadProgramData(state, folder.path, clock, files), SpinTalliesError);
}

}  // namespace
}  // namespace spintallies
