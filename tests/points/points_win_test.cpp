// The points list: the rows each PLC family shows, the selection and scrolling, the editor on a
// row, and what closing stores, asks and gives back.
#include "points/points_win.h"

#include <gtest/gtest.h>

#include "database/database.h"
#include "editor_test.h"
#include "platform/headless/headless_backend.h"
#include "points/points_list.h"
#include "resources/points_templates.h"

namespace kvr {
namespace {

using namespace resources;

TEST(PointsListRows, RowsOfEachPlcFamily) {
  struct Case {
    int kind;
    std::size_t index;
    const char* row;
  };
  const Case cases[] = {
      {kModiconExample, 0, "   1 OFF POWER SUPPLY      1  INTERNAL           "},
      {kModiconExample, 2, "   3 OFF LOW INLET PRESS   1  DIGITAL      1  00003   Normal: Low"},
      {kSlc500Example, 2, "   3 OFF LOW INLET PRESS   1  DIGITAL      1  B10:2/0      Normal: Low"},
      {kSlc500Example, 4,
       "   5 OFF COOLING H2O FLOW  1  ANALOG       1  N11:4        Low: +250.0, High: +750.0"},
      {kPlc5Example, 109, " 110 OFF POINT NO. 110     1  DIGITAL      1  B10:109/0    Normal: Low"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    ResetProcessState();
    CreateData{c.kind};
    EXPECT_EQ(PointRowText(alm[c.index], c.index, gen.PlcType()), c.row);
  }
  EXPECT_EQ(PointsTitle(kModiconMaster),
            " NO.     POINT NAME       GRP TYPE       ADDR  REG    SETTINGS");
  EXPECT_EQ(PointsTitle(kPlc5Master),
            " NO.     POINT NAME       GRP TYPE       NODE  ADDR        SETTINGS");
}

// The Part's examples of single points, and the pieces that do not depend on the PLC family.
TEST(PointsListRows, PiecesOfOnePoint) {
  Alarm a{};
  a.SetTag("TANK");
  a.SetNode(12);

  a.SetType(kPointDigital);
  ModiconRegister(a).SetType(4);
  EXPECT_EQ(PointRowText(a, 9, kModiconMaster),
            "  10  ON TANK              1  DIGITAL     12  40001   Normal: Low");
  ModiconRegister(a).SetType(0);
  a.SetLowSetBinary(1);
  EXPECT_EQ(PointRowText(a, 9, kModiconMaster).substr(46), "00001   Normal: High");

  // Group 1 for a mask of 0 and of two bits; the highest group.
  for (uint8_t mask : {0, 3}) {
    a.SetGroupMask(mask);
    EXPECT_EQ(PointRow(a, 9, kModiconMaster)[3].text, "  1 ");
  }
  a.SetGroupMask(0x80);
  EXPECT_EQ(PointRow(a, 9, kModiconMaster)[3].text, "  8 ");

  // A Modicon Slave shows the internal points' registers and nodes.
  EXPECT_EQ(PointRowText(a, 0, kModiconSlave).substr(29), " INTERNAL    12  00001   ");
  EXPECT_EQ(PointRowText(a, 1, kModiconSlave).substr(41), " 12  00002   ");

  // SLC-500 N7:12 bit 3 on a digital point, N7:12 on a comm watch; PLC-5 I:12.0/7.
  PlcAddressBytes(a).SetLetter('N');
  AbAddress(a).SetFile(7);
  PlcAddressBytes(a).SetElement(12);
  a.raw[45] = 3;
  EXPECT_EQ(PointRow(a, 9, kSlc500Master)[6].text, "N7:12/3      ");
  a.SetType(kPointCommWatch);
  a.SetHighSetBinary(250);
  EXPECT_EQ(PointRow(a, 9, kSlc500Master)[6].text, "N7:12        ");
  EXPECT_EQ(PointRow(a, 9, kSlc500Master)[7].text, "Setpoint: 250");
  a.SetType(kPointDigital);
  PlcAddressBytes(a).SetLetter('I');
  AbAddress(a).SetFile(1);
  PlcAddressBytes(a).SetElement(012);
  a.raw[44] = 0;
  a.raw[45] = 07;
  EXPECT_EQ(PointRow(a, 9, kPlc5Master)[6].text, "I:12.0/7     ");

  // Unused and unknown types show UNUSED and nothing after it; the colours mark the state.
  for (uint8_t type : {uint8_t{kPointUnused}, uint8_t{7}}) {
    a.SetType(type);
    const auto row = PointRow(a, 9, kPlc5Master);
    ASSERT_EQ(row.size(), 5u);
    EXPECT_EQ(row[4].text, " UNUSED     ");
  }
  a.SetOff(1);
  EXPECT_EQ(PointRow(a, 9, kPlc5Master)[1].color, RowColor::Red);
  EXPECT_EQ(PointRow(a, 9, kPlc5Master)[1].selectedColor, RowColor::Black);
}

class PointsWinTest : public testing::UiTest {
 protected:
  PointsWin* Open() {
    pointson = pgmon = fileon = 0;
    auto* w = new PointsWin(nullptr);
    w->Create();
    return w;
  }
  static headless::RecordingDC Paint(PointsWin* w) { return headless::PeerOf(*w)->PaintNow(); }
};

TEST_F(PointsWinTest, ExitAndSaveStoresOnlyWhatChanged) {
  const auto before = testing::PointBytes();
  PointsWin* w = Open();
  EXPECT_EQ(PW, w);
  EXPECT_EQ(w->Caption(), "POINT SUMMARY");
  EXPECT_EQ(w->Menu()->name, "1004");
  w->Command(CM_WINEXIT);
  EXPECT_EQ(PW, nullptr);
  EXPECT_FALSE(DatabaseChanged) << "nothing edited";
  EXPECT_EQ(testing::PointBytes(), before);
  EXPECT_EQ(pointson, 1);
  EXPECT_EQ(pgmon, 1);
  EXPECT_EQ(fileon, 1);

  // An edit reaches `alm` only at Exit and Save.
  w = Open();
  w->EvKeyDown(ui::key::Down, 0);
  w->EvKeyDown(ui::key::Down, 0);
  w->EvKeyDown(ui::key::Down, 0);
  ui.OnDialogOnce(kDigitalTemplateName, [](ui::Dialog& d) {
    d.UserSetText(IDC_PT_NAME, "RENAMED");
    d.UserClick(ui::IDOK);
  });
  w->EvKeyDown(ui::key::Return, 0);
  EXPECT_EQ(w->Working(3).TagText(), "RENAMED         ");
  EXPECT_EQ(alm[3].TagText(), "HI LEVEL TANK 3 ");
  w->Command(CM_WINEXIT);
  EXPECT_EQ(alm[3].TagText(), "RENAMED         ");
  EXPECT_TRUE(DatabaseChanged);
}

TEST_F(PointsWinTest, CancelAsksBeforeItDiscards) {
  // Without an edit Cancel closes at once.
  Open()->Command(CM_WINCANCEL);
  EXPECT_EQ(PW, nullptr);
  EXPECT_EQ(WarningsShown(), 0);

  PointsWin* w = Open();
  w->EvKeyDown(ui::key::Down, 0);
  w->EvKeyDown(ui::key::Down, 0);
  ui.OnDialogOnce(kDigitalTemplateName, [](ui::Dialog& d) {
    d.UserClick(IDC_PT_LATCHED);
    d.UserClick(ui::IDOK);
  });
  w->Command(CM_EDITLINE);
  AnswerWarning(false);
  w->Command(CM_WINCANCEL);
  EXPECT_EQ(PW, w) << "No keeps the list open";
  EXPECT_EQ(pointson, 0);
  AnswerWarning(true);
  w->Command(CM_WINCANCEL);
  EXPECT_EQ(PW, nullptr);
  EXPECT_EQ(WarningsShown(), 2);
  EXPECT_EQ(alm[2].Latching(), 0) << "discarded";
  EXPECT_TRUE(DatabaseChanged);
  const auto& box = ui.Dialogs().back();
  EXPECT_EQ(box.name, "WARNING");
}

// Opening the list clears the unused bytes of AB output addresses only: on a Modicon PLC those
// bytes are the register, and a point converted from an AB type may still carry an 'O' there.
TEST_F(PointsWinTest, OpeningChangesNoModiconRegister) {
  alm[9].SetType(kPointDigital);
  PlcAddressBytes(alm[9]).SetLetter('O');
  ModiconRegister(alm[9]).SetType(1);
  PlcAddressBytes(alm[9]).SetElement(9);  // input 10010
  const auto before = testing::PointBytes();
  PointsWin* w = Open();
  EXPECT_EQ(testing::PointBytes(), before);
  EXPECT_EQ(w->Working(9).raw, alm[9].raw);
  w->Command(CM_WINCANCEL);
  EXPECT_EQ(PW, nullptr);
  EXPECT_EQ(WarningsShown(), 0);
  EXPECT_FALSE(DatabaseChanged);

  // On an AB PLC an output has no file number, sub-element or spare byte.
  gen.SetPlcType(kSlc500Master);
  alm[9].raw[39] = alm[9].raw[43] = alm[9].raw[44] = 0x55;
  Open()->Command(CM_WINEXIT);
  EXPECT_EQ(alm[9].raw[39], 0);
  EXPECT_EQ(alm[9].raw[40], 0);
  EXPECT_EQ(alm[9].raw[43], 0);
  EXPECT_EQ(alm[9].raw[44], 0);
}

// A type change reopens the editor of the new type; Cancel there leaves the point as it was
// before the editor opened, although the change was confirmed.
TEST_F(PointsWinTest, EditLineFollowsTheTypeChange) {
  PointsWin* w = Open();
  w->EvKeyDown(ui::key::Down, 0);
  w->EvKeyDown(ui::key::Down, 0);
  ui.QueueAnswer(ui::IDYES);
  ui.OnDialogOnce(kDigitalTemplateName, [](ui::Dialog& d) { d.UserSelect(IDC_PT_TYPE, 3); });
  ui.OnDialogOnce(kCommWatchTemplateName, [](ui::Dialog& d) {
    EXPECT_EQ(d.Caption(), "POINT 3 - COMM WATCH");
    d.UserClick(ui::IDCANCEL);
  });
  w->EditLine();
  EXPECT_EQ(w->Working(2).Type(), kPointDigital);
  EXPECT_EQ(w->Working(2).raw, alm[2].raw);
  w->Command(CM_WINCANCEL);
  EXPECT_EQ(PW, nullptr);
  EXPECT_EQ(WarningsShown(), 0) << "nothing changed, nothing to ask about";
}

// Painting draws the rows from the working copies and changes none of them, unused ones too.
TEST_F(PointsWinTest, PaintShowsTheTitleAndTheSelectedRowAndChangesNothing) {
  alm[7].SetType(kPointUnused);
  alm[8].SetType(9);
  PointsWin* w = Open();
  const auto working = w->Working(7);
  const auto dc = Paint(w);
  const auto* title = dc.FindText("POINT NAME");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->y, 0);
  const auto* first = dc.FindText("POWER SUPPLY");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->y, 2 * w->RowHeight()) << "a blank row under the title";
  EXPECT_EQ(first->bkColor, (ui::Color{255, 0, 255})) << "the selected row";
  EXPECT_EQ(dc.FindText("LOW INLET PRESS")->bkColor, (ui::Color{0, 0, 0}));
  EXPECT_EQ(w->Working(7).raw, working.raw);
  EXPECT_EQ(w->Working(8).Type(), 9);
  w->Destroy();
}

// Home and End go to the first and the last point, and the view follows.
TEST_F(PointsWinTest, HomeAndEndGoToTheEnds) {
  PointsWin* w = Open();
  w->EvKeyDown(ui::key::Down, 0);
  w->EvKeyDown(ui::key::End, 0);
  EXPECT_EQ(w->Selected(), 109);
  EXPECT_EQ(w->ScrollPos(), 79);
  EXPECT_NE(Paint(w).FindText(" 110 "), nullptr);
  w->EvKeyDown(ui::key::Home, 0);
  EXPECT_EQ(w->Selected(), 0);
  EXPECT_EQ(w->ScrollPos(), 0);
  EXPECT_NE(Paint(w).FindText("POINT NAME"), nullptr) << "the title is back in view";
  w->Destroy();
}

// Keys move the selection and the view follows it; every point can be reached.
TEST_F(PointsWinTest, KeysAndClicksSelectRows) {
  PointsWin* w = Open();
  w->EvKeyDown(ui::key::Up, 0);
  EXPECT_EQ(w->Selected(), 0);
  for (int i = 0; i < 200; ++i) w->EvKeyDown(ui::key::Down, 0);
  EXPECT_EQ(w->Selected(), 109);
  EXPECT_EQ(w->ScrollPos(), 79) << "31 rows: points 80 to 110";
  EXPECT_NE(Paint(w).FindText(" 110 "), nullptr);
  w->EvKeyDown(ui::key::Prior, 0);
  EXPECT_EQ(w->ScrollPos(), 48);
  EXPECT_EQ(w->Selected(), 78);
  for (int i = 0; i < 5; ++i) w->EvKeyDown(ui::key::Prior, 0);
  EXPECT_EQ(w->ScrollPos(), 0);
  EXPECT_EQ(w->Selected(), 16) << "the selection moves only while it is below row 29";
  w->EvKeyDown(ui::key::Next, 0);
  EXPECT_EQ(w->ScrollPos(), 29);
  EXPECT_EQ(w->Selected(), 45);

  // Clicks: the title rows select nothing; at position 0 row 2 is point 1.
  w->ScrollTo(0);
  w->EvLButtonDown({10, 1 * w->RowHeight() + 3}, 0);
  EXPECT_EQ(w->Selected(), 45);
  w->EvLButtonDown({10, 5 * w->RowHeight() + 3}, 0);
  EXPECT_EQ(w->Selected(), 3);
  w->ScrollTo(10);
  w->EvLButtonDown({10, 2 * w->RowHeight()}, 0);
  EXPECT_EQ(w->Selected(), 12);

  // A double click opens the editor on the clicked row and keeps the view where it was.
  ui.OnDialogOnce(kDigitalTemplateName, [](ui::Dialog& d) {
    EXPECT_EQ(d.Caption(), "POINT 11 - DIGITAL");
    d.UserClick(ui::IDCANCEL);
  });
  w->EvLButtonDblClk({10, 0}, 0);
  EXPECT_EQ(w->ScrollPos(), 10);
  w->Destroy();
}

}  // namespace
}  // namespace kvr
