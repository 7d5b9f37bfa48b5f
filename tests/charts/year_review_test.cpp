// The year in review: its figures on a small history, and the page drawn from them.
#include <gtest/gtest.h>

#include "charts/chart_list.h"
#include "charts/review_page.h"
#include "charts/year_review.h"
#include "core/name_storage.h"
#include "stats/record_play.h"

namespace spintallies {
namespace {

SerialDay Day(int y, int m, int d) { return SerialFromCivil(y, m, d); }

// Counting began on Friday 1 November 2024.
//   2024-11-05  Old Band / Hit / Past        x3
//   2025-01-01  Beyoncé / Song A / Alb       x2  (the week of 29 Dec 2024, whose Wednesday is in 2025)
//   2025-01-08  Beyoncé / Song A             x2, Old Band / Hit x1
//   2025-01-15  Beyoncé / Song A             x2
//   2025-03-10  <Tag> & "Co" / Esc           x4
//   2025-12-31  Old Band / Hit               x1  (the week of 28 Dec 2025, whose Wednesday is in 2025)
SongTable SmallHistory() {
    SongTable table;
    Periods periods{1, 1, 1, 1};
    table.StartDate = Day(2024, 11, 1);
    auto play = [&](SerialDay day, const char* artist, const char* title, const char* album, int times) {
        for (int n = 0; n < times; ++n) AddPlayToTable(table, periods, {artist, title, album}, day);
    };
    play(Day(2024, 11, 5), "Old Band", "Hit", "Past", 3);
    play(Day(2025, 1, 1), "Beyonc\xE9", "Song A", "Alb", 2);
    play(Day(2025, 1, 8), "Beyonc\xE9", "Song A", "Alb", 2);
    play(Day(2025, 1, 8), "Old Band", "Hit", "Past", 1);
    play(Day(2025, 1, 15), "Beyonc\xE9", "Song A", "Alb", 2);
    play(Day(2025, 3, 10), "<Tag> & \"Co\"", "Esc", "", 4);
    play(Day(2025, 12, 31), "Old Band", "Hit", "Past", 1);
    return table;
}

// Cell `cell` of each row as a list shows it (tracks: artist, title, album;
// artists and albums: the name).
std::vector<std::string> Firsts(const std::vector<ChartRow>& rows, size_t cell) {
    std::vector<std::string> out;
    for (const ChartRow& row : rows) {
        const std::string cells[] = {row.song >= 0 ? row.artist : row.name, row.title, row.album};
        out.push_back(cells[cell]);
    }
    return out;
}

TEST(YearReview, FiguresOfAYear) {
    const YearReview review = MakeYearReview(SmallHistory(), 2025, false);
    EXPECT_EQ(review.totalPlays, 12);
    EXPECT_EQ(review.weeks.size(), 53u);  // 29 December 2024 to 3 January 2026
    EXPECT_EQ(FormatIsoDate(review.weeks.front().firstDay), "2024-12-29");
    EXPECT_EQ(FormatIsoDate(review.weeks.back().firstDay), "2025-12-28");
    EXPECT_EQ(review.listeningWeeks, 5);
    EXPECT_EQ(review.songsPlayed, 3);
    EXPECT_EQ(review.artistsPlayed, 3);

    EXPECT_EQ(Firsts(review.topTracks, 1), (std::vector<std::string>{"Song A", "Esc", "Hit"}));
    EXPECT_EQ(Firsts(review.topArtists, 0),
              (std::vector<std::string>{"Beyonc\xE9", "<Tag> & \"Co\"", "Old Band"}));
    // Old Band led 2024 and is third now; the others are new.
    EXPECT_EQ(review.topArtists[0].image, MovementImage::New);
    EXPECT_EQ(review.topArtists[2].image, MovementImage::Down);
    EXPECT_EQ(review.topArtists[0].plays, 6);

    ASSERT_EQ(review.busiestWeek, 10);  // the week of 9 March
    EXPECT_EQ(review.weeks[10].plays, 4);
    EXPECT_EQ(review.busiestWeekTop, (std::vector<std::string>{"<Tag> & \"Co\"", "Esc"}));
    EXPECT_EQ(review.longestTrackRun.title, "Song A");
    EXPECT_EQ(review.longestTrackRun.weeks, 3);
    EXPECT_EQ(FormatIsoDate(review.longestTrackRun.firstDay), "2024-12-29");
    EXPECT_EQ(FormatIsoDate(review.longestTrackRun.lastDay), "2025-01-18");

    ASSERT_EQ(review.newArtists.size(), 2u);
    EXPECT_EQ(review.newArtistCount, 2);
    EXPECT_EQ(review.newArtists[0].name, "Beyonc\xE9");
    EXPECT_EQ(review.newArtists[0].plays, 6);
    EXPECT_EQ(review.newArtists[1].name, "<Tag> & \"Co\"");
    EXPECT_EQ(FormatIsoDate(review.newArtists[1].firstMonth), "2025-03-01");

    ASSERT_FALSE(review.artistRuns.empty());
    EXPECT_EQ(review.artistRuns[0].name, "Beyonc\xE9");
    EXPECT_EQ(review.artistRuns[0].weeksAtNumber1, 3);
    EXPECT_EQ(review.artistRuns[0].positions.size(), review.weeks.size());
}

TEST(YearReview, AllTimeCountsEverything) {
    const YearReview review = MakeYearReview(SmallHistory(), 0, true);
    EXPECT_EQ(review.totalPlays, 15);
    EXPECT_EQ(Firsts(review.topTracks, 1), (std::vector<std::string>{"Song A", "Hit", "Esc"}));
    EXPECT_EQ(review.topTracks[0].image, MovementImage::None);
    EXPECT_TRUE(review.newArtists.empty());
    EXPECT_EQ(FormatIsoDate(review.firstDay), "2024-11-01");
}

TEST(YearReview, AYearWithoutPlaysHasNoEntries) {
    const YearReview review = MakeYearReview(SmallHistory(), 2026, false);
    EXPECT_EQ(review.totalPlays, 0);
    EXPECT_EQ(review.listeningWeeks, 0);
    EXPECT_TRUE(review.topTracks.empty());
    EXPECT_EQ(review.busiestWeek, -1);
    EXPECT_EQ(review.longestTrackRun.weeks, 0);
    const std::string page = RenderReviewPage(review, Day(2026, 12, 13));
    EXPECT_NE(page.find("No plays."), std::string::npos);
}

TEST(ReviewPage, NamesAreUtf8AndEscapedAndNothingIsFetched) {
    const std::string page = RenderReviewPage(MakeYearReview(SmallHistory(), 2025, false), Day(2026, 1, 2));
    EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
    EXPECT_NE(page.find("Beyonc\xC3\xA9"), std::string::npos);
    EXPECT_NE(page.find("&lt;Tag&gt; &amp; &quot;Co&quot;"), std::string::npos);
    EXPECT_EQ(page.find("<Tag>"), std::string::npos);
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_EQ(page.find("http"), std::string::npos);
    EXPECT_EQ(page.find("src="), std::string::npos);
    EXPECT_EQ(page.find("<link"), std::string::npos);
    EXPECT_EQ(page.find("url("), std::string::npos);
    EXPECT_NE(page.find("<svg"), std::string::npos);
    // The top tracks in order, and the year's total.
    const size_t top = page.find("<h2>Top tracks</h2>");
    ASSERT_NE(top, std::string::npos);
    const size_t a = page.find(">Song A<", top), esc = page.find(">Esc<", top), hit = page.find(">Hit<", top);
    EXPECT_LT(a, esc);
    EXPECT_LT(esc, hit);
    EXPECT_NE(page.find("<b>12</b><span>plays</span>"), std::string::npos);
}

// Names in every script reach the page as their letters, escaped where HTML
// needs it: in the top lists, the facts, the weekly runs and the new artists.
struct PageName {
    const char* name;
    const char* typed;  // the artist as typed (UTF-8)
    const char* html;   // as the page must hold it
};

void PrintTo(const PageName& c, std::ostream* os) { *os << c.name; }

class ReviewPageNames : public ::testing::TestWithParam<PageName> {};

TEST_P(ReviewPageNames, ShowTheLettersAndNoStoredForm) {
    const PageName& c = GetParam();
    SongTable table;
    Periods periods{1, 1, 1, 1};
    table.StartDate = Day(2025, 1, 5);
    const NowPlaying song{NameFromUtf8(c.typed), NameFromUtf8(std::string(c.typed) + " song"),
                          NameFromUtf8(std::string(c.typed) + " album")};
    for (int n = 0; n < 3; ++n) AddPlayToTable(table, periods, song, Day(2025, 2, 3));
    AddPlayToTable(table, periods, {"Someone", "Else", ""}, Day(2025, 2, 4));
    const YearReview review = MakeYearReview(table, 2025, false);
    ASSERT_FALSE(review.topArtists.empty());
    EXPECT_EQ(NameToUtf8(review.topArtists[0].name), c.typed);

    const std::string page = RenderReviewPage(review, Day(2026, 1, 2));
    const std::string html = c.html;
    // The top artist card, the top artists' list, its weekly run, the new
    // artists, the number 1 and the busiest week's number 1.
    EXPECT_NE(page.find("<p class=\"big\"><bdi>" + html + "</bdi></p>"), std::string::npos);
    EXPECT_NE(page.find("<span class=\"t\"><bdi>" + html + "</bdi></span>"), std::string::npos);
    EXPECT_NE(page.find("<h3><bdi>" + html + "</bdi></h3>"), std::string::npos);
    EXPECT_NE(page.find("<li><bdi>" + html + "</bdi> <small>"), std::string::npos);
    EXPECT_NE(page.find("<bdi>" + html + " song</bdi>"), std::string::npos);
    EXPECT_NE(page.find("<bdi>" + html + " album</bdi>"), std::string::npos);
    EXPECT_NE(page.find("by <bdi>" + html + "</bdi>"), std::string::npos);
    // The stored form (a reference, escaped) never shows.
    EXPECT_EQ(page.find("&amp;#1"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, ReviewPageNames,
    ::testing::Values(PageName{"cyrillic", "Кино", "Кино"},
                      PageName{"japanese", "東京事変", "東京事変"},
                      PageName{"greek", "Ελληνικά", "Ελληνικά"},
                      PageName{"right_to_left", "שלום", "שלום"},
                      PageName{"emoji", "Smile 😀", "Smile 😀"},
                      PageName{"windows_1252", "Café €", "Café €"},
                      PageName{"markup_and_a_typed_reference", "<b>&#65; \"Q\"</b>",
                               "&lt;b&gt;&amp;#65; &quot;Q&quot;&lt;/b&gt;"}),
    [](const ::testing::TestParamInfo<PageName>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace spintallies
