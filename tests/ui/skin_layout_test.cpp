/*
 * Checks the fixed tables that place the skin's pieces, name its picture files and lay out the
 * about box, and the rule for which indicators are lit. The tables are data that code looks up by
 * number, so the tests hold their order, names and geometry together. A piece leads to its picture
 * by number and a button leads to its part and back, while IndicatorsOf turns a chart view into
 * two sets of three lights.
 */
#include "ui/model/skin_layout.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ui/model/about_box.h"

namespace spintallies {
namespace {

// The position of a piece in kSkinPieces must equal the number of its part, so reordering either
// one alone fails here. insert reports a repeated name through second.
TEST(SkinLayout, PiecesStandInDrawingOrderWithUniqueNames) {
    std::set<std::string> names;
    for (int i = 0; i < kSkinPartCount; ++i) {
        EXPECT_EQ(static_cast<int>(kSkinPieces[i].part), i);
        EXPECT_TRUE(names.insert(kSkinPieces[i].name).second) << kSkinPieces[i].name;
        EXPECT_NE(SkinPictureFile(kSkinPieces[i].picture), nullptr);
    }
}

TEST(SkinLayout, ButtonsAndIndicatorsLieOnTheBottomPanel) {
    const Place panel = PieceOf(SkinPart::Bottom).place;
    for (const SkinPiece& p : kSkinPieces) {
        if (p.frame) continue;
        // Testing two opposite corners is enough for a rectangle. The far corner is the last pixel
        // covered, hence the minus 1: a width of 5 from x 10 ends at 14.
        EXPECT_TRUE(panel.Contains(p.place.x, p.place.y) &&
                    panel.Contains(p.place.x + p.place.width - 1, p.place.y + p.place.height - 1))
            << p.name;
    }
    // ButtonPart and ButtonOfPart must undo each other for every button, and a part that is no
    // button gives nullopt.
    for (int b = 0; b < kChartButtonCount; ++b) {
        const SkinPart part = ButtonPart(static_cast<ChartButton>(b));
        EXPECT_EQ(PieceOf(part).picture, kSkinButtonAtRest);
        EXPECT_EQ(ButtonOfPart(part), static_cast<ChartButton>(b));
    }
    EXPECT_EQ(ButtonOfPart(SkinPart::AllTimeIndicator), std::nullopt);
}

// Pictures are numbered from 1, and a number outside the range gives a null pointer, not an empty
// name. Callers must test for it before using the name as text.
TEST(SkinLayout, PictureFiles) {
    EXPECT_STREQ(SkinPictureFile(1), "skin01_list.bmp");
    EXPECT_STREQ(SkinPictureFile(14), "skin14_player.bmp");
    EXPECT_EQ(SkinPictureFile(0), nullptr);
    EXPECT_EQ(SkinPictureFile(15), nullptr);
    EXPECT_STREQ(MovementPictureFile(4), "move4_new.bmp");
    EXPECT_EQ(MovementPictureFile(5), nullptr);
}

struct IndicatorCase {
    const char* name;
    ChartKind kind;
    ChartPeriod period;
    // The lights stand in the order tracks, artists, albums and week, month, all time.
    std::array<bool, 3> kindLit, periodLit;
};

void PrintTo(const IndicatorCase& c, std::ostream* os) { *os << c.name; }

class IndicatorsTest : public ::testing::TestWithParam<IndicatorCase> {};

TEST_P(IndicatorsTest, OneKindAndOnePeriodLit) {
    // Only the two indicator fields differ from the initial view, so the result has to come from
    // them.
    ChartView view = InitialChartView();
    view.kindIndicator = GetParam().kind;
    view.periodIndicator = GetParam().period;
    const LitIndicators lit = IndicatorsOf(view);
    EXPECT_EQ(lit.kind, GetParam().kindLit);
    EXPECT_EQ(lit.period, GetParam().periodLit);
}

INSTANTIATE_TEST_SUITE_P(Cases, IndicatorsTest,
                         ::testing::Values(IndicatorCase{"tracks_week", ChartKind::Tracks, ChartPeriod::Week, {1, 0, 0}, {1, 0, 0}},
                                           IndicatorCase{"artists_month", ChartKind::Artists, ChartPeriod::Month,
                                                         {0, 1, 0}, {0, 1, 0}},
                                           IndicatorCase{"albums_alltime", ChartKind::Albums, ChartPeriod::AllTime,
                                                         {0, 0, 1}, {0, 0, 1}}),
                         [](const ::testing::TestParamInfo<IndicatorCase>& info) {
                             return std::string(info.param.name);
                         });

// The right and bottom edges lie one past the last pixel, so a label may end exactly at the
// dialog's width or height. For framed labels the top left corner is tested against the frame.
TEST(AboutBox, LabelsLieInTheDialogAndFramedOnesInTheFrame) {
    for (PlayerHost host : {PlayerHost::Winamp, PlayerHost::Mpris}) {
        for (const AboutLabel& l : AboutLabelsOf(host)) {
            EXPECT_LE(l.place.x + l.place.width, kAboutWidth) << l.name;
            EXPECT_LE(l.place.y + l.place.height, kAboutHeight) << l.name;
            if (l.inFrame) {
                EXPECT_TRUE(kAboutFramePlace.Contains(l.place.x, l.place.y)) << l.name;
            }
        }
    }
}

}  // namespace
}  // namespace spintallies
