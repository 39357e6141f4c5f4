// The recording DC: what tests read back from a window's or a page's drawing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/headless/recording_dc.h"

namespace kvr {
namespace {

using headless::DrawCall;
using headless::RecordingDC;
using ::testing::ElementsAre;

// Both texts are recorded with the state in force when each was drawn. The rect of "sel" is
// derived from the fixed metrics: 3 characters at 8 units give 16 + 24 = 40, and a 16-unit line
// height gives 32 + 16 = 48.
TEST(RecordingDC, RecordsTextWithTheStateInForce) {
  RecordingDC dc;
  dc.TextOut(0, 0, "plain");
  ui::Font bold{"Courier New", 12, true, false};
  dc.SelectFont(bold);
  dc.SetTextColor(ui::colors::White);
  dc.SetBkColor(ui::colors::Highlight);
  dc.SetBkOpaque(false);
  dc.TextOut(16, 32, "sel");
  dc.SetPen(ui::colors::Red, 2);
  dc.MoveTo(1, 2);
  dc.LineTo(30, 2);
  dc.FillRect({0, 0, 5, 5}, ui::colors::Blue);

  auto texts = dc.Texts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].font, ui::Font{});  // defaults: black, opaque on white, Courier New 10
  EXPECT_EQ(texts[0].color, ui::colors::Black);
  EXPECT_EQ(texts[0].bkColor, ui::colors::White);
  EXPECT_TRUE(texts[0].opaque);
  EXPECT_EQ(texts[1].font, bold);
  EXPECT_EQ(texts[1].color, ui::colors::White);
  EXPECT_EQ(texts[1].bkColor, ui::colors::Highlight);
  EXPECT_FALSE(texts[1].opaque);
  EXPECT_EQ(texts[1].rect, (ui::Rect{16, 32, 40, 48}));

  // The recorded LineTo carries the point set by the preceding MoveTo as its start.
  auto lines = dc.Of(DrawCall::Kind::LineTo);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].from, (ui::Point{1, 2}));
  EXPECT_EQ(lines[0].x, 30);
  EXPECT_EQ(lines[0].color, ui::colors::Red);
  EXPECT_EQ(lines[0].penWidth, 2);
  EXPECT_EQ(dc.Of(DrawCall::Kind::FillRect).at(0).color, ui::colors::Blue);
  // Ten calls, one for every call made above: state changes such as SelectFont, SetPen and MoveTo
  // are recorded along with the drawing.
  EXPECT_EQ(dc.Calls().size(), 10u);
}

TEST(RecordingDC, FixedMetricsCountCharactersNotBytes) {
  RecordingDC dc({816, 1056}, 96);
  EXPECT_EQ(dc.GetTextExtent("+250.0"), (ui::Size{48, 16}));
  // The two UTF-8 bytes of the degree sign count as one character, so 2 characters give 16, not
  // 24.
  EXPECT_EQ(dc.GetTextExtent("\xC2\xB0"
                             "C"),
            (ui::Size{16, 16}));  // "°C"
  EXPECT_EQ(dc.GetTextExtent(""), (ui::Size{0, 16}));
  // A font of another face, size and style leaves the line height at 16, since the metrics stay
  // fixed.
  dc.SelectFont({"Arial", 30, true, true});
  EXPECT_EQ(dc.LineHeight(), 16);
  EXPECT_EQ(dc.DeviceSize(), (ui::Size{816, 1056}));
  EXPECT_EQ(dc.DotsPerInch(), 96);
}

// Rows are y / 16 and columns x / 8, so x 80 is column 10 of row 1. Later text overwrites earlier
// text whatever its position. Trailing spaces are dropped, and the empty row at y 32 does not
// appear.
TEST(RecordingDC, TextLinesLayTextOnACharacterGrid) {
  RecordingDC dc;
  dc.TextOut(8 * 10, 16, "right");
  dc.TextOut(0, 16, "left");
  dc.TextOut(0, 0, "title   ");
  dc.TextOut(8 * 2, 16, "XX");  // overwrites part of "left"
  dc.TextOut(0, 48,
             "\xC2\xB0"
             "C ok");
  EXPECT_THAT(dc.TextLines(), ElementsAre("title", "leXX      right",
                                          "\xC2\xB0"
                                          "C ok"));
  // FindText matches part of a recorded text and returns that call, whose x is where the whole
  // text starts.
  ASSERT_NE(dc.FindText("igh"), nullptr);
  EXPECT_EQ(dc.FindText("igh")->x, 80);
  EXPECT_EQ(dc.FindText("absent"), nullptr);
}

}  // namespace
}  // namespace kvr
