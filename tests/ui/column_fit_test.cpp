/*
 * Checks how chart columns are narrowed to the room a list has, comparing the fitted widths with a
 * table of cases. Real column sets and invented ones pass through the same parameterised test,
 * which also demands that roles and captions come back in their old order. The cases cover sets
 * that fit already, sets that must shrink, and sets that cannot shrink enough and stay as they
 * were.
 */
#include "ui/model/column_fit.h"

#include <gtest/gtest.h>

namespace spintallies {
namespace {

std::vector<int32_t> Widths(const std::vector<ChartColumn>& columns) {
    std::vector<int32_t> widths;
    for (const ChartColumn& c : columns) widths.push_back(c.width);
    return widths;
}

std::vector<ChartColumn> WithWidths(const std::vector<int32_t>& widths) {
    std::vector<ChartColumn> columns;
    for (int32_t w : widths) columns.push_back(ChartColumn{ColumnRole::Artist, "x", w});
    return columns;
}

struct FitCase {
    const char* name;
    std::vector<ChartColumn> columns;
    // Tracks of 36, 100, 142, 142 and 32 need 452 pixels. With room for 447 the 5 missing come off
    // the later of the two widest, so 142 becomes 137.
    int32_t room;
    std::vector<int32_t> widths;
};

class FitColumnsTo : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitColumnsTo, Room) {
    const FitCase& c = GetParam();
    const std::vector<ChartColumn> fitted = FitColumns(c.columns, c.room);
    EXPECT_EQ(Widths(fitted), c.widths);
    // The loop below indexes both vectors by the fitted size, so a differing size has to end the
    // test here.
    ASSERT_EQ(fitted.size(), c.columns.size());
    for (size_t i = 0; i < fitted.size(); ++i) {
        EXPECT_EQ(fitted[i].role, c.columns[i].role);
        EXPECT_EQ(fitted[i].caption, c.columns[i].caption);
    }
}

// 464 pixels is the list's width; a vertical scroll bar of 17 (Windows) or
// 16 leaves 447 or 448.
INSTANTIATE_TEST_SUITE_P(
    ChartColumns, FitColumnsTo,
    ::testing::Values(
        FitCase{"tracks_without_scroll_bar_keep_their_widths", TrackColumns(32), 464, {36, 100, 142, 142, 32}},
        FitCase{"tracks_that_just_fit_keep_their_widths", TrackColumns(28), 448, {36, 100, 142, 142, 28}},
        FitCase{"tracks_beside_a_scroll_bar_take_it_from_the_album", TrackColumns(32), 447,
                {36, 100, 142, 137, 32}},
        FitCase{"first_track_set_beside_a_scroll_bar", InitialChartView().columns, 447, {36, 101, 142, 140, 28}},
        FitCase{"artists_fit_already", ArtistColumns(), 447, {36, 250, 32}},
        FitCase{"albums_fit_already", AlbumColumns(), 447, {36, 350, 32}},
        FitCase{"albums_in_a_narrow_list_take_it_from_the_name", AlbumColumns(), 300, {36, 232, 32}},
        FitCase{"the_widest_gives_down_to_its_least", WithWidths({30, 40, 30}), 84, {30, 24, 30}},
        FitCase{"past_its_least_nothing_changes", WithWidths({30, 40, 30}), 83, {30, 40, 30}},
        FitCase{"no_columns", {}, 100, {}},
        FitCase{"no_room", WithWidths({50}), 0, {50}}),
    [](const ::testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace spintallies
