// The directory window: what it draws, the selection, editing, inserting and deleting lines
// through the line editor, and what closing stores, asks and gives back.
#include "directories/dir_win.h"

#include <gtest/gtest.h>

#include <cstring>

#include "database/database.h"
#include "directories/copy_dir_dialog.h"
#include "directories/line_rules.h"
#include "editor_test.h"
#include "resources/directory_templates.h"

namespace kvr {
namespace {

using namespace resources;

class DirWinTest : public testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    SetBlock(0, "P5553817V&RV&");
  }
  static void SetBlock(int d, const std::string& text) {
    dir[d].raw.fill(0);
    std::memcpy(dir[d].raw.data(), text.data(), text.size());
  }
  static std::string Stored(int d) { return std::string(dir[d].Text()); }
  DirWin* Open(int d) {
    EXPECT_TRUE(OpenDirWin(d, nullptr));
    return DW;
  }
  // The line editor's next run: press these buttons (insert codes) in turn, type into slots, OK.
  void EditWith(std::vector<int> codes, std::vector<std::pair<int, std::string>> typed = {},
                bool ok = true) {
    ui.OnDialogOnce(kDirLineTemplateName, [=](ui::Dialog& d) {
      for (int code : codes) d.UserClick(DirButtonId(code));
      for (const auto& [slot, text] : typed) d.UserSetText(IDC_DIR_VALUE + slot, text);
      d.UserClick(ok ? IDC_DIR_OK : IDC_DIR_CANCEL);
    });
  }
  std::string Row(DirWin* w, int line) { return w->MakeLine(line); }
};

TEST_F(DirWinTest, DrawsTitleGaugeAndColouredRows) {
  DirWin* w = Open(0);
  EXPECT_EQ(w->Caption(), "DIRECTORY A");
  auto dc = headless::PeerOf(*w)->PaintNow();
  std::vector<headless::DrawCall> texts;
  for (const auto& call : dc.Calls())
    if (call.kind == headless::DrawCall::Kind::TextOut) texts.push_back(call);
  ASSERT_GE(texts.size(), 4u);
  // Fill 1+7+1+1 + 1+1+1 = 13, plus the terminator: 14 x 100 / 256 = 5.
  EXPECT_EQ(texts[0].text, std::string(kDirTitle) + "5");
  EXPECT_EQ(texts[0].color, (ui::Color{0, 255, 0}));
  // Line 1 selected: label green on magenta, the name white, the argument black.
  EXPECT_EQ(texts[1].text, "  1   ");
  EXPECT_EQ(texts[1].bkColor, (ui::Color{255, 0, 255}));
  EXPECT_EQ(texts[2].text, "[DIAL]");
  EXPECT_EQ(texts[2].color, (ui::Color{255, 255, 255}));
  EXPECT_EQ(texts[3].text, "5553817");
  EXPECT_EQ(texts[3].color, (ui::Color{0, 0, 0}));
  EXPECT_EQ(Row(w, 1), "  2   [RADIO] [VOICE]");
  // Rows stop after the first empty line, which shows only its number.
  std::string last;
  int rowsDrawn = 0;
  for (const auto& t : texts)
    if (t.x == 0 && t.y > 0) ++rowsDrawn, last = t.text;
  EXPECT_EQ(rowsDrawn, 3);
  EXPECT_EQ(last, "  3  ");
  w->CmWinCancel();
}

TEST_F(DirWinTest, FlagsWhileOpenAndOneWindowPerDirectory) {
  DirWin* a = Open(0);
  DirWin* b = Open(1);
  EXPECT_FALSE(OpenDirWin(0, nullptr));
  EXPECT_EQ(DirsOpen, 2);
  EXPECT_EQ(dirAon, 0);
  EXPECT_EQ(dirBon, 0);
  EXPECT_EQ(fileon, 0);
  EXPECT_EQ(pgmon, 0);
  a->CmWinExit();
  EXPECT_EQ(dirAon, 1);
  EXPECT_EQ(fileon, 0);  // B is still open
  b->CmWinExit();
  EXPECT_EQ(DirsOpen, 0);
  EXPECT_EQ(fileon, 1);
  EXPECT_EQ(pgmon, 1);
  EXPECT_FALSE(DatabaseChanged);  // nothing changed
}

TEST_F(DirWinTest, SelectionByKeysAndClicks) {
  DirWin* w = Open(0);
  w->EvKeyDown(ui::key::Down, 0);
  w->EvKeyDown(ui::key::Down, 0);
  w->EvKeyDown(ui::key::Down, 0);
  EXPECT_EQ(w->Selected(), 2);  // the first empty line is the last one selectable
  w->EvKeyDown(ui::key::Up, 0);
  EXPECT_EQ(w->Selected(), 1);
  const int h = w->RowHeight();
  w->EvLButtonDown({5, 2 * h + 1}, 0);
  EXPECT_EQ(w->Selected(), 0);
  w->EvLButtonDown({5, 10 * h}, 0);
  EXPECT_EQ(w->Selected(), 2);
  w->EvLButtonDown({5, h}, 0);  // the title rows select nothing
  EXPECT_EQ(w->Selected(), 2);
  w->CmWinCancel();
}

TEST_F(DirWinTest, EditInsertDeleteAndSave) {
  DirWin* w = Open(0);
  // Append a new line 3: Radio, Voice.
  w->EvKeyDown(ui::key::Down, 0);
  w->EvKeyDown(ui::key::Down, 0);
  EditWith({static_cast<int>(DirCmd::Radio), static_cast<int>(DirCmd::Voice)});
  w->EditLine();
  EXPECT_TRUE(w->LineStored());
  EXPECT_EQ(Row(w, 2), "  3   [RADIO] [VOICE]");
  // Insert in front of line 1 a Dial line with a typed number.
  w->EvKeyDown(ui::key::Up, 0);
  w->EvKeyDown(ui::key::Up, 0);
  EditWith({static_cast<int>(DirCmd::Dial), static_cast<int>(DirCmd::Voice)}, {{0, "2#0"}});
  w->EvKeyDown(ui::key::Insert, 0);
  EXPECT_EQ(Row(w, 0), "  1   [DIAL]2#0 [VOICE]");
  EXPECT_EQ(Row(w, 1), "  2   [DIAL]5553817 [VOICE]");
  // Cancel in the editor after an insertion leaves the directory as before.
  EditWith({}, {}, false);
  w->InsertLine();
  EXPECT_EQ(Row(w, 0), "  1   [DIAL]2#0 [VOICE]");
  EXPECT_EQ(UsedLines(w->Lines()), 4);
  // Delete line 2 without asking.
  w->EvKeyDown(ui::key::Down, 0);
  w->EvKeyDown(ui::key::Delete, 0);
  EXPECT_EQ(UsedLines(w->Lines()), 3);
  w->CmWinExit();
  EXPECT_EQ(Stored(0), "P2<:V&RV&RV&");
  EXPECT_TRUE(DatabaseChanged);
}

TEST_F(DirWinTest, AutoAckEmptiesLaterLinesAndRefusesTheNext) {
  DirWin* w = Open(0);
  ui.QueueAnswer(ui::IDYES);  // deleting the first entry clears the line
  ui.OnDialogOnce(kDirLineTemplateName, [](ui::Dialog& d) {
    d.UserClick(DirButtonId(static_cast<int>(DirCmd::Delete)));
    d.UserClick(DirButtonId(static_cast<int>(DirCmd::AutoAck)));
    d.UserClick(IDC_DIR_OK);
  });
  w->EditLine();
  EXPECT_EQ(Row(w, 0), "  1   [AUTO ACK]");
  EXPECT_EQ(UsedLines(w->Lines()), 1);
  w->EvKeyDown(ui::key::Down, 0);
  ui.ClearRecords();
  w->EditLine();
  EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{kAfterAutoAckMessage});
  EXPECT_FALSE(w->LineStored());
  w->CmWinExit();
  EXPECT_EQ(Stored(0), "X&");
}

TEST_F(DirWinTest, OverlongLinesAndFullDirectories) {
  // A line of Dial and DTMF with 39 digits each, then more DTMF: past 118 columns.
  SetBlock(0, "P" + std::string(39, '1') + "Q" + std::string(39, '2') + "&RV&");
  DirWin* w = Open(0);
  ui.OnDialogOnce(kDirLineTemplateName, [](ui::Dialog& d) {
    d.UserClick(IDC_DIR_SELECT + 2);
    d.UserClick(DirButtonId(static_cast<int>(DirCmd::Dtmf)));
    d.UserSetText(IDC_DIR_VALUE + 2, std::string(39, '3'));
    d.UserClick(IDC_DIR_OK);
  });
  w->EditLine();
  EXPECT_EQ(ui.MessageTexts().back(), kLineTooLongMessage);
  EXPECT_EQ(w->Lines()[0].Commands(), 2);  // the slot that crossed the width is gone
  EXPECT_FALSE(w->LineStored());
  // The same on an inserted line removes the line.
  ui.OnDialogOnce(kDirLineTemplateName, [](ui::Dialog& d) {
    d.UserClick(DirButtonId(static_cast<int>(DirCmd::Dial)));
    d.UserSetText(IDC_DIR_VALUE, std::string(39, '1'));
    for (int i = 0; i < 2; ++i) {
      d.UserClick(DirButtonId(static_cast<int>(DirCmd::Dtmf)));
      d.UserSetText(IDC_DIR_VALUE + 1 + i, std::string(39, '2'));
    }
    d.UserClick(IDC_DIR_OK);
  });
  w->InsertLine();
  EXPECT_EQ(UsedLines(w->Lines()), 2);
  EXPECT_EQ(Row(w, 1), "  2   [RADIO] [VOICE]");
  w->CmWinCancel();  // both edits came to nothing: no question
  EXPECT_EQ(WarningsShown(), 0);
}

TEST_F(DirWinTest, FullDirectoryRefusesTheLineAndKeepsTheOldOne) {
  std::string block;
  for (int i = 0; i < 6; ++i) block += "P" + std::string(39, '1') + "&";  // 246 bytes
  SetBlock(0, block);
  DirWin* w = Open(0);
  w->EvLButtonDown({5, 8 * w->RowHeight()}, 0);  // line 7, the first empty one
  ASSERT_EQ(w->Selected(), 6);
  ui.OnDialogOnce(kDirLineTemplateName, [](ui::Dialog& d) {
    d.UserClick(DirButtonId(static_cast<int>(DirCmd::Wait)));
    d.UserSetText(IDC_DIR_VALUE, "123");
    d.UserClick(DirButtonId(static_cast<int>(DirCmd::Wait)));
    d.UserSetText(IDC_DIR_VALUE + 1, "200");  // 8 more bytes: 254
    d.UserClick(IDC_DIR_OK);
  });
  w->EditLine();
  ASSERT_FALSE(ui.MessageTexts().empty());
  EXPECT_EQ(ui.MessageTexts().back(), kTooManyEntriesMessage);
  EXPECT_EQ(UsedLines(w->Lines()), 6);
  // Inserting while 20 lines are used does nothing.
  w->CmWinCancel();
  std::string twenty;
  for (int i = 0; i < 20; ++i) twenty += "RV&";
  SetBlock(1, twenty);
  DirWin* full = Open(1);
  full->InsertLine();
  EXPECT_EQ(UsedLines(full->Lines()), 20);
  full->CmWinCancel();
}

TEST_F(DirWinTest, CancelAfterAChangeAsksAndNoKeepsTheWindowOpen) {
  DirWin* w = Open(0);
  w->DeleteLine();
  AnswerWarning(false);
  w->CmWinCancel();
  EXPECT_EQ(DW, w);
  EXPECT_EQ(dirAon, 0);
  AnswerWarning(true);
  w->CmWinCancel();
  EXPECT_EQ(DW, nullptr);
  EXPECT_EQ(Stored(0), "P5553817V&RV&");
  EXPECT_TRUE(DatabaseChanged);
}

// A copy onto a directory whose window is open is refused: the window's Exit and Save would
// otherwise store its old lines over the copy. Closed again, the directory takes the copy.
TEST_F(DirWinTest, CopyOntoAnOpenDirectoryIsRefused) {
  SetBlock(1, "RV&");
  DirWin* w = Open(1);
  const DirLines linesBefore = w->Lines();
  auto copyAToB = [&] {
    ui.OnDialogOnce(kCopyDirTemplateName, [](ui::Dialog& d) {
      d.UserClick(IDC_COPY_FROM + 0);
      d.UserClick(IDC_COPY_TO + 1);
      d.UserClick(ui::IDOK);
      d.UserClick(ui::IDCANCEL);
    });
    CopyDirDialog(nullptr).Execute();
  };
  copyAToB();
  EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{CopyDirDialog::OpenTargetMessage(1)});
  EXPECT_EQ(ui.MessageTexts()[0],
            "Directory B is open in its window. Close Directory B before copying onto it.");
  EXPECT_EQ(Stored(1), "RV&");
  EXPECT_FALSE(DatabaseChanged);
  EXPECT_EQ(w->Lines(), linesBefore);
  w->CmWinExit();
  EXPECT_EQ(Stored(1), "RV&");

  ui.QueueAnswer(ui::IDYES);
  copyAToB();
  EXPECT_EQ(Stored(1), "P5553817V&RV&");
  EXPECT_TRUE(DatabaseChanged);
}

TEST_F(DirWinTest, CopyDialogRules) {
  const std::string a = Stored(0);
  const std::string b = Stored(1);
  ui.OnDialogOnce(kCopyDirTemplateName, [&](ui::Dialog& d) {
    d.UserClick(ui::IDOK);  // nothing chosen: nothing happens
    d.UserClick(IDC_COPY_FROM + 0);
    EXPECT_FALSE(d.IsEnabled(IDC_COPY_TO + 0));
    d.UserClick(ui::IDOK);  // only From: nothing happens
    d.UserClick(IDC_COPY_TO + 1);
    EXPECT_FALSE(d.IsEnabled(IDC_COPY_FROM + 1));
    EXPECT_TRUE(d.IsEnabled(IDC_COPY_FROM + 2));
    d.UserClick(ui::IDOK);
    d.UserClick(ui::IDCANCEL);
  });
  ui.QueueAnswer(ui::IDNO);
  CopyDirDialog(nullptr).Execute();
  EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{
                                   "The contents of Directory B will be replaced with Directory A "
                                   "- Proceed?"});
  EXPECT_EQ(ui.MessageBoxes()[0].caption, "Warning");
  EXPECT_EQ(Stored(0), a);
  EXPECT_EQ(Stored(1), b);
  EXPECT_FALSE(DatabaseChanged);
}

}  // namespace
}  // namespace kvr
