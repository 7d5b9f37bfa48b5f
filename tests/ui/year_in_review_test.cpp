// "Year in review…" from the window menu: which page is written where, what
// the browser is handed, and what is told when a step fails.
#include "ui/model/year_in_review.h"

#include <gtest/gtest.h>

#include <set>

#include "core/name_storage.h"
#include "stats/memory_files.h"
#include "stats/record_play.h"
#include "ui/model/menus.h"

namespace spintallies {
namespace {

SerialDay Day(int y, int m, int d) { return SerialFromCivil(y, m, d); }

// Counting began in November 2024; plays in 2024 and 2025, one by a Cyrillic artist.
SongTable Plays() {
    SongTable table;
    Periods periods{1, 1, 1, 1};
    table.StartDate = Day(2024, 11, 1);
    AddPlayToTable(table, periods, {"Old Band", "Hit", "Past"}, Day(2024, 11, 5));
    AddPlayToTable(table, periods, {NameFromUtf8("Кино"), NameFromUtf8("Луна"), ""}, Day(2025, 6, 15));
    AddPlayToTable(table, periods, {NameFromUtf8("Кино"), NameFromUtf8("Луна"), ""}, Day(2025, 6, 16));
    return table;
}

struct ReviewCase {
    const char* name;
    SerialDay today;
    std::string folder;
    bool failWrite;
    bool browserOpens;
    std::string path;                   // where the page goes
    std::string pageHolds;              // a piece of the page written ("" when none is)
    std::optional<std::string> told;    // the message shown
};

void PrintTo(const ReviewCase& c, std::ostream* os) { *os << c.name; }

class YearInReviewTest : public ::testing::TestWithParam<ReviewCase> {};

TEST_P(YearInReviewTest, WritesTheYearsPageAndOpensIt) {
    const ReviewCase& c = GetParam();
    testing::MemoryFileSystem files;
    files.failWrites = c.failWrite;
    std::vector<std::string> opened;
    const std::optional<std::string> told =
        OpenYearInReview(Plays(), "/data", c.today, c.folder, files, [&](const std::string& path) {
            opened.push_back(path);
            return c.browserOpens;
        });
    EXPECT_EQ(told, c.told);
    if (c.failWrite) {
        EXPECT_TRUE(files.files.empty());
        EXPECT_TRUE(opened.empty());  // nothing to open
        return;
    }
    ASSERT_EQ(files.files.count(c.path), 1u);
    EXPECT_NE(files.files[c.path].find(c.pageHolds), std::string::npos);
    EXPECT_EQ(opened, std::vector<std::string>{c.path});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, YearInReviewTest,
    ::testing::Values(
        ReviewCase{"this_year", Day(2025, 12, 13), "/tmp/t", false, true, "/tmp/t/SpinTallies-2025-in-review.html",
                   "<h1>Your 2025 in music</h1>", std::nullopt},
        ReviewCase{"names_in_their_letters", Day(2025, 7, 1), "/tmp/t", false, true,
                   "/tmp/t/SpinTallies-2025-in-review.html", "<bdi>Кино</bdi>", std::nullopt},
        ReviewCase{"a_folder_given_with_its_separator", Day(2025, 7, 1), "/tmp/t/", false, true,
                   "/tmp/t/SpinTallies-2025-in-review.html", "<!DOCTYPE html>", std::nullopt},
        // On New Year's Day the new year has no play yet: the year before is shown.
        ReviewCase{"new_years_day", Day(2026, 1, 1), "/tmp/t", false, true, "/tmp/t/SpinTallies-2025-in-review.html",
                   "<h1>Your 2025 in music</h1>", std::nullopt},
        ReviewCase{"the_first_year_of_the_statistics", Day(2024, 11, 2), "/tmp/t", false, true,
                   "/tmp/t/SpinTallies-2024-in-review.html", "<bdi>Old Band</bdi>", std::nullopt},
        ReviewCase{"the_page_cannot_be_written", Day(2025, 12, 13), "/tmp/t", true, true, "", "",
                   "The year in review could not be written: SpinTallies-2025-in-review.html: cannot be written "
                   "(disk full)"},
        ReviewCase{"no_browser_opens_it", Day(2025, 12, 13), "/tmp/t", false, false,
                   "/tmp/t/SpinTallies-2025-in-review.html", "<h1>Your 2025 in music</h1>",
                   "The year in review is in /tmp/t/SpinTallies-2025-in-review.html, but no browser could open it."}),
    [](const ::testing::TestParamInfo<ReviewCase>& info) { return std::string(info.param.name); });

// The year shown: this year once it has a play, else the latest one before it
// that has; a history without plays shows this year.
TEST(YearToReview, IsTheLatestYearWithPlays) {
    const SongTable table = Plays();  // plays in November 2024 and June 2025
    EXPECT_EQ(YearToReview(table, Day(2025, 6, 15)), 2025);
    EXPECT_EQ(YearToReview(table, Day(2026, 1, 10)), 2025);
    EXPECT_EQ(YearToReview(table, Day(2028, 3, 1)), 2025);
    SongTable empty;
    empty.StartDate = Day(2024, 11, 1);
    EXPECT_EQ(YearToReview(empty, Day(2026, 1, 10)), 2026);
}

// The dialog's list: the years with plays, newest first, then all time; the
// year of YearToReview picked; nothing at all when nothing was counted.
TEST(ReviewChoices, AreTheYearsWithPlaysThenAllTime) {
    const SongTable table = Plays();  // plays in November 2024 and June 2025
    const std::vector<ReviewChoice> choices = ReviewChoices(table);
    const std::vector<ReviewChoice> expected{{2025, false}, {2024, false}, {0, true}};
    EXPECT_EQ(choices, expected);
    std::vector<std::string> captions, names;
    for (const ReviewChoice& c : choices) {
        captions.push_back(ReviewChoiceCaption(c));
        names.push_back(ReviewFileName(c));
    }
    EXPECT_EQ(captions, (std::vector<std::string>{"2025", "2024", "All time"}));
    EXPECT_EQ(names, (std::vector<std::string>{"SpinTallies-2025-in-review.html", "SpinTallies-2024-in-review.html",
                                               "SpinTallies-all-time-in-review.html"}));
    EXPECT_EQ(ReviewChoiceToShow(choices, table, Day(2025, 12, 1)), 0u);
    EXPECT_EQ(ReviewChoiceToShow(choices, table, Day(2026, 1, 2)), 0u);  // January: last year's
    EXPECT_EQ(ReviewChoiceToShow(choices, table, Day(2024, 12, 1)), 1u);

    // A year between two with plays that has none of its own is not offered.
    SongTable gap = Plays();
    Periods periods{1, 1, 1, 1};
    AddPlayToTable(gap, periods, {"Later", "Song", ""}, Day(2027, 2, 1));
    const std::vector<ReviewChoice> withGap{{2027, false}, {2025, false}, {2024, false}, {0, true}};
    EXPECT_EQ(ReviewChoices(gap), withGap);

    SongTable empty;
    empty.StartDate = Day(2024, 11, 1);
    EXPECT_TRUE(ReviewChoices(empty).empty());
    EXPECT_EQ(ReviewChoiceToShow({}, empty, Day(2025, 1, 1)), 0u);
}

// "Save as…": the page of the year chosen goes to the path chosen, whatever
// its name; a path that cannot be written is told.
TEST(SaveYearInReview, WritesTheChosenPageWhereChosen) {
    testing::MemoryFileSystem files;
    EXPECT_EQ(SaveYearInReview(Plays(), "/data", {2024, false}, Day(2025, 12, 1), "/home/me/old year.html", files),
              std::nullopt);
    ASSERT_EQ(files.files.count("/home/me/old year.html"), 1u);
    EXPECT_NE(files.files["/home/me/old year.html"].find("<h1>Your 2024 in music</h1>"), std::string::npos);
    EXPECT_NE(files.files["/home/me/old year.html"].find("<bdi>Old Band</bdi>"), std::string::npos);

    EXPECT_EQ(SaveYearInReview(Plays(), "/data", {0, true}, Day(2025, 12, 1), "/home/me/all.html", files), std::nullopt);
    EXPECT_NE(files.files["/home/me/all.html"].find("Your music, all time"), std::string::npos);

    testing::MemoryFileSystem full;
    full.failWrites = true;
    EXPECT_EQ(SaveYearInReview(Plays(), "/data", {2025, false}, Day(2025, 12, 1), "/home/me/x.html", full),
              std::optional<std::string>("The year in review could not be written: x.html: cannot be written "
                                         "(disk full)"));
}

// "Open in browser" of a year other than this one.
TEST(OpenYearInReview, OpensTheChosenYear) {
    testing::MemoryFileSystem files;
    std::vector<std::string> opened;
    EXPECT_EQ(OpenYearInReview(Plays(), "/data", {2024, false}, Day(2025, 12, 1), "/tmp/t", files,
                               [&](const std::string& path) {
                                   opened.push_back(path);
                                   return true;
                               }),
              std::nullopt);
    EXPECT_EQ(opened, std::vector<std::string>{"/tmp/t/SpinTallies-2024-in-review.html"});
    EXPECT_NE(files.files[opened.front()].find("<h1>Your 2024 in music</h1>"), std::string::npos);
}

// Both windows route a menu choice by its command: each command once in a
// menu, and every one within the numbers a window gives its items.
TEST(Menus, ImportAndYearInReviewAreInBothMenus) {
    std::set<MenuCommand> window, tray;
    for (const MenuEntry& e : kWindowMenu) {
        EXPECT_TRUE(window.insert(e.command).second) << e.caption;
        EXPECT_LE(static_cast<int>(e.command), static_cast<int>(kLastMenuCommand)) << e.caption;
    }
    for (const MenuEntry& e : kTrayMenu) {
        EXPECT_TRUE(tray.insert(e.command).second) << e.caption;
        EXPECT_LE(static_cast<int>(e.command), static_cast<int>(kLastMenuCommand)) << e.caption;
    }
    EXPECT_EQ(std::string(kWindowMenu[1].caption), "Year in review…");
    EXPECT_EQ(kWindowMenu[1].command, MenuCommand::YearInReview);
    EXPECT_EQ(tray.count(MenuCommand::YearInReview), 1u);
    EXPECT_EQ(tray.count(MenuCommand::Import), 1u);
}

}  // namespace
}  // namespace spintallies
