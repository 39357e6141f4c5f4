// The main frame: menu, toolbar and hints, availability flags, context help, About, and the
// editors that are not in this build yet.
#include <gmock/gmock.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "directories/dir_win.h"
#include "kvr_version.h"
#include "platform/ui/icon.h"
#include "points/points_win.h"
#include "resources/common_templates.h"
#include "resources/directory_templates.h"
#include "resources/link_templates.h"
#include "resources/points_templates.h"
#include "resources/shell_resources.h"
#include "resources/summary_resources.h"
#include "shell/base_window.h"
#include "shell_fixture.h"
#include "summary/printout_win.h"

namespace kvr::testing {
namespace {

using namespace resources;
using ::testing::ElementsAre;

// Every test here starts the program on the Modicon example saved as KVR.dat.
class MainWindowTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    WriteDatabase("KVR.dat", kModiconExample);
    StartQuietly();
  }
  ui::Frame& Frame() { return *app_->Frame(); }
};

// Item texts and ids of one popup, separators as "-".
std::vector<std::pair<std::string, int>> Items(const ui::MenuItem& popup) {
  std::vector<std::pair<std::string, int>> items;
  for (const auto& item : popup.children) {
    // Separators are named "-" so their position shows in ElementsAre; their id is expected to be
    // 0.
    items.emplace_back(item.separator ? "-" : item.text, item.id);
  }
  return items;
}

TEST_F(MainWindowTest, MenuHasEveryItemWithItsId) {
  const ui::MenuSpec* menu = Frame().Menu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->name, "EXITMENU");

  std::vector<const ui::MenuItem*> top;
  for (const auto& item : menu->items) {
    // Entries with no text are spacers. They are checked for id 0 and no popup, then left out, so
    // top holds only the eight real entries.
    if (item.text.empty()) {
      EXPECT_EQ(item.id, 0);  // spacer between entries
      EXPECT_TRUE(item.children.empty());
      continue;
    }
    top.push_back(&item);
  }
  ASSERT_EQ(top.size(), 8u);
  using P = std::pair<std::string, int>;
  EXPECT_EQ(top[0]->text, "&File");
  EXPECT_THAT(Items(*top[0]),
              ElementsAre(P{"&Open...", 24332}, P{"&Save", 24333}, P{"Save &As...", 24334},
                          P{"-", 0}, P{"E&xit\tAlt+F4", 24310}, P{"-", 0}, P{"&Summary", 5041},
                          P{"&New Database", 5040}));
  // General, Points, Program and Compare are commands on the bar itself, checked by id. File,
  // Groups, Directory and Help are popups, checked item by item.
  EXPECT_EQ(top[1]->text, "G&eneral");
  EXPECT_EQ(top[1]->id, 5001);
  EXPECT_EQ(top[2]->text, "&Groups");
  // Group ids are not in menu order: Group 1 is 5007, counting down to Group 6 at 5002, then 5008
  // and 5009. The directories run the same way, A at 5015 down to F at 5010.
  EXPECT_THAT(Items(*top[2]),
              ElementsAre(P{"Group &1", 5007}, P{"Group &2", 5006}, P{"Group &3", 5005},
                          P{"Group &4", 5004}, P{"Group &5", 5003}, P{"Group &6", 5002},
                          P{"Group &7", 5008}, P{"Group &8", 5009}));
  EXPECT_EQ(top[3]->text, "&Points");
  EXPECT_EQ(top[3]->id, 5019);
  EXPECT_EQ(top[4]->text, "&Directory");
  EXPECT_THAT(Items(*top[4]),
              ElementsAre(P{"Directory &A", 5015}, P{"Directory &B", 5014}, P{"Directory &C", 5013},
                          P{"Directory &D", 5012}, P{"Directory &E", 5011}, P{"Directory &F", 5010},
                          P{"-", 0}, P{"Cop&y Directory", 5037}));
  EXPECT_EQ(top[5]->text, "Progra&m");
  EXPECT_EQ(top[5]->id, 5000);
  EXPECT_EQ(top[6]->text, "Compare with &KVR...");
  EXPECT_EQ(top[6]->id, 5042);
  EXPECT_EQ(top[7]->text, "&Help");
  EXPECT_THAT(Items(*top[7]), ElementsAre(P{"&Contents", 2001}, P{"&Using help", 2002}, P{"-", 0},
                                          P{"&About...", 2009}));
}

// Id 0 entries have no tooltip or icon to check. Every other button must have a tooltip and an
// icon FindIcon can resolve, and the id sequence fixes the order.
TEST_F(MainWindowTest, ToolbarButtonsInOrderWithTooltips) {
  const ui::ToolbarSpec& bar = Frame().Toolbar();
  EXPECT_EQ(bar.caption, "Toolbar");
  std::vector<int> ids;
  for (const auto& b : bar.buttons) {
    ids.push_back(b.id);
    if (b.id != 0) {
      EXPECT_FALSE(b.tooltip.empty()) << b.id;
      EXPECT_NE(ui::FindIcon(b.icon), nullptr) << "no picture for " << b.icon;
    }
  }
  EXPECT_NE(ui::FindIcon(Frame().Icon()), nullptr) << "the program's icon";
  EXPECT_THAT(ids,
              ElementsAre(0, 24332, 24333, 24334, 0, 0, 5001, 0, 5007, 5006, 5005, 5004, 5003, 5002,
                          5008, 5009, 0, 5019, 0, 5015, 5014, 5013, 5012, 5011, 5010, 0, 5000, 0));
}

// Each hint is looked up by command id, matching the reversed group and directory numbering above.
TEST_F(MainWindowTest, HintsFromTheStringTable) {
  const ui::HintTable& hints = Frame().Hints();
  EXPECT_EQ(hints.at(5000), "Move the database to and from the KVR");
  EXPECT_EQ(hints.at(5001), "Set up the general operating parameters");
  EXPECT_EQ(hints.at(5002), "Edit group 6 settings");
  EXPECT_EQ(hints.at(5007), "Edit group 1 settings");
  EXPECT_EQ(hints.at(5009), "Edit group 8 settings");
  EXPECT_EQ(hints.at(5010), "Edit directory F settings");
  EXPECT_EQ(hints.at(5015), "Edit directory A settings");
  EXPECT_EQ(hints.at(5019), "Configure how alarms are generated");
  EXPECT_EQ(hints.at(24332), "Opens an existing document");
  EXPECT_EQ(hints.at(24333), "Saves the active document");
  EXPECT_EQ(hints.at(24334), "Saves the active document with a new name");
}

// All commands start enabled. Clearing one flag must grey exactly its own commands, and setting it
// back to 1 before the next case keeps the cases independent.
TEST_F(MainWindowTest, AvailabilityFlagsGreyTheirCommands) {
  const std::vector<int> all = MainCommands();
  for (int id : all) EXPECT_TRUE(Frame().IsCommandEnabled(id)) << id;

  struct Case {
    uint8_t* flag;
    std::vector<int> commands;
  };
  const Case cases[] = {
      {&fileon, {CM_FILEOPEN, CM_FILESAVE, CM_FILESAVEAS, CM_CLEARDBASE}},
      {&pgmon, {CM_PROGRAM, CM_COMPARE}},
      {&pointson, {CM_POINTS}},
      {&dirAon, {CM_DIRA}},
      {&dirCon, {CM_DIRC}},
      {&dirFon, {CM_DIRF}},
      {&grp1on, {CM_GROUP1}},
      {&grp6on, {CM_GROUP6}},
      {&grp8on, {CM_GROUP8}},
  };
  for (const Case& c : cases) {
    *c.flag = 0;
    for (int id : all) {
      bool greyed = std::find(c.commands.begin(), c.commands.end(), id) != c.commands.end();
      EXPECT_EQ(Frame().IsCommandEnabled(id), !greyed) << id;
    }
    *c.flag = 1;
  }

  // A greyed command does nothing when it arrives anyway.
  fileon = 0;
  // Command reports false, and no file dialog or error follows.
  EXPECT_FALSE(Frame().Command(CM_FILEOPEN));
  EXPECT_TRUE(ui_.FileDialogs().empty());
  EXPECT_TRUE(ui_.Errors().empty());
}

// Directory A..F opens one window per directory; while any is open the file and programming
// commands wait. Copy Directory runs its dialog.
TEST_F(MainWindowTest, DirectoryCommandsOpenTheirWindowsAndTheCopyDialog) {
  // DW points at the directory window opened last, so A is kept in a before F replaces it. Each
  // open directory greys only its own command, and fileon and pgmon return to 1 once both are
  // closed.
  EXPECT_TRUE(Frame().Command(CM_DIRA));
  ASSERT_NE(DW, nullptr);
  DirWin* a = DW;
  EXPECT_EQ(a->Caption(), "DIRECTORY A");
  EXPECT_FALSE(Frame().IsCommandEnabled(CM_DIRA));
  EXPECT_TRUE(Frame().IsCommandEnabled(CM_DIRF));
  EXPECT_EQ(fileon, 0);
  EXPECT_EQ(pgmon, 0);
  EXPECT_TRUE(Frame().Command(CM_DIRF));
  EXPECT_EQ(DW->Caption(), "DIRECTORY F");
  EXPECT_EQ(DirsOpen, 2);
  DW->CmWinExit();
  a->CmWinExit();
  EXPECT_EQ(fileon, 1);
  EXPECT_EQ(pgmon, 1);

  // Cancelling the copy dialog still makes the command report true.
  ui_.OnDialogOnce(resources::kCopyDirTemplateName,
                   [](ui::Dialog& d) { d.UserClick(ui::IDCANCEL); });
  EXPECT_TRUE(Frame().Command(CM_COPYDIR));
  EXPECT_EQ(ui_.DialogNames().back(), resources::kCopyDirTemplateName);
}

// Points opens one list; while it is open the file and programming commands wait, and closing the
// main window asks the list about its edits first.
TEST_F(MainWindowTest, PointsOpensTheListAndGreysWhatMustWait) {
  // PW is the open list; while it exists, Points, Program and Open are greyed.
  EXPECT_TRUE(Frame().Command(CM_POINTS));
  ASSERT_NE(PW, nullptr);
  EXPECT_EQ(PW->Caption(), "POINT SUMMARY");
  EXPECT_FALSE(Frame().IsCommandEnabled(CM_POINTS));
  EXPECT_FALSE(Frame().IsCommandEnabled(CM_PROGRAM));
  EXPECT_FALSE(Frame().IsCommandEnabled(CM_FILEOPEN));

  // An edit in the list: closing the main window asks the list first; No keeps both open.
  ui_.OnDialogOnce(resources::kInternalTemplateName, [](ui::Dialog& d) {
    d.UserSetText(resources::IDC_PT_NAME, "EDITED");
    d.UserClick(ui::IDOK);
  });
  // EditLine runs the internal point editor, scripted above to rename the point, which leaves the
  // list with an unsaved edit.
  PW->EditLine();
  ui_.OnDialogOnce("WARNING", [](ui::Dialog& d) { d.UserClick(resources::IDC_WARNING_NO); });
  // No on the list's warning makes CanClose false and keeps the list open.
  EXPECT_FALSE(app_->CanClose());
  ASSERT_NE(PW, nullptr);
  // Yes lets the list close. The database save question follows and is answered No, so CanClose
  // succeeds and pointson is back to 1.
  ui_.OnDialogOnce("WARNING", [](ui::Dialog& d) { d.UserClick(resources::IDC_WARNING_YES); });
  ui_.QueueAnswer(ui::IDNO);  // do not save the database
  EXPECT_TRUE(app_->CanClose());
  EXPECT_EQ(PW, nullptr) << "the list went with its answer";
  EXPECT_EQ(pointson, 1);
}

// Summary opens the summary window; Summary again replaces it with one showing General.
TEST_F(MainWindowTest, SummaryOpensOneWindowAtATime) {
  // The second Summary replaces the first window, which had been switched to Points, with one in
  // General mode; only three windows remain open.
  EXPECT_TRUE(Frame().Command(CM_SUMMARY));
  ASSERT_NE(summary::PWin, nullptr);
  summary::PrintoutWin* first = summary::PWin;
  first->ShowSection(summary::Section::Points);
  EXPECT_TRUE(Frame().Command(CM_SUMMARY));
  ASSERT_NE(summary::PWin, nullptr);
  EXPECT_EQ(summary::PWin->Mode(), summary::Section::General);
  EXPECT_EQ(ui_.OpenWindows().size(), 3u) << "the frame, its client and one summary";
}

// A summary saved as a PDF (no printer here) says so on the main window's status line.
TEST_F(MainWindowTest, SummarySavedAsPdfSaysSoOnTheStatusLine) {
  // With no printer, the print command offers a PDF. Yes accepts, the queued path is the file
  // chosen, and the stub writer reports success.
  ui_.SetPrinterAvailable(false);
  // The file itself is the PDF output's business; here only what the operator is told counts.
  ui_.SetPdfWriter([](ui::Printout&, const std::string&) { return true; });
  EXPECT_TRUE(Frame().Command(CM_SUMMARY));
  ASSERT_NE(summary::PWin, nullptr);
  ui_.QueueAnswer(ui::IDYES);
  const std::string path = (std::filesystem::current_path() / "site.pdf").string();
  ui_.QueueFile(path);
  summary::PWin->Command(resources::CM_PRINTSUMMARY);
  EXPECT_EQ(Frame().StatusText(), "Summary saved to " + path);
}

// Escape on the save question at exit keeps the program open; the directory windows are asked
// first, in order, and the first that keeps its edits keeps the program open.
TEST_F(MainWindowTest, ExitAsksTheDirectoryWindowsInOrderAndEscapeStays) {
  // C is opened before A, and each gets a deleted line so both hold edits.
  EXPECT_TRUE(Frame().Command(CM_DIRC));
  DirWin* c = DW;
  EXPECT_TRUE(Frame().Command(CM_DIRA));
  DirWin* a = DW;
  a->DeleteLine();
  c->DeleteLine();
  std::vector<std::string> asked;
  // OnDialog, not the Once form, answers every WARNING box and records its first line, so the
  // count shows how many windows were asked.
  ui_.OnDialog("WARNING", [&](ui::Dialog& d) {
    asked.push_back(d.GetText(resources::IDC_WARNING_LINE1));
    d.UserClick(resources::IDC_WARNING_NO);
  });
  // One No stops the query at once: only one window was asked and both stay open.
  EXPECT_FALSE(app_->CanClose());
  ASSERT_EQ(asked.size(), 1u) << "A refused: C was not asked";
  EXPECT_TRUE(ui::Window::IsOpen(a));
  EXPECT_TRUE(ui::Window::IsOpen(c));
  // With Yes, the query asks two more times, three in all, and both windows close. Escape on the
  // save question still keeps the program open.
  ui_.OnDialog("WARNING", [&](ui::Dialog& d) {
    asked.push_back(d.GetText(resources::IDC_WARNING_LINE1));
    d.UserClick(resources::IDC_WARNING_YES);
  });
  ui_.QueueAnswer(ui::IDCANCEL);  // Escape on the save question
  EXPECT_FALSE(app_->CanClose());
  EXPECT_EQ(asked.size(), 3u);
  EXPECT_FALSE(ui::Window::IsOpen(a));
  EXPECT_FALSE(ui::Window::IsOpen(c));
  EXPECT_EQ(ui_.MessageBoxes().back().text,
            "Do you want to save changed data before closing application?");
}

// "&Write to KVR" offers the summary first: it runs modally, owned by the programming dialog,
// then the question whether to go on; No closes the dialog without touching the port.
TEST_F(MainWindowTest, WriteOffersTheSummaryBeforeProgramming) {
  // The order is the programming dialog's Write, Yes to the summary question, the modal summary
  // closed by the script, then No to continuing. programming points to the dialog so the summary's
  // parent can be checked.
  ui::Owner* programming = nullptr;
  ui_.OnDialogOnce("PROGRAMMING", [&](ui::Dialog& d) {
    programming = &d;
    d.UserClick(resources::IDC_PGM_WRITE);
  });
  ui_.QueueAnswer(ui::IDYES);
  bool shown = false;
  ui_.OnModalWindow([&](ui::Window& w) {
    shown = true;
    EXPECT_EQ(w.Caption(), "SUMMARY");
    EXPECT_EQ(w.Parent(), programming);
    EXPECT_EQ(summary::PWin, &w);
    w.CloseWindow();
  });
  ui_.QueueAnswer(ui::IDNO);
  Frame().Command(CM_PROGRAM);
  EXPECT_TRUE(shown);
  EXPECT_THAT(Texts(),
              ElementsAre("Do you want to check the Summary for warnings before programming?",
                          "Do you want to continue with programming?"));
  // The summary window is gone once the write is abandoned.
  EXPECT_EQ(summary::PWin, nullptr);
}

// Each editor opens its template with the frame as parent and is cancelled at once. ClearRecords
// in each case leaves exactly one dialog recorded.
TEST_F(MainWindowTest, EditorCommandsRunTheirDialogsModally) {
  struct Case {
    int command;
    const char* templateName;
  };
  const Case cases[] = {{CM_GENERAL, "GENERAL"},
                        {CM_GROUP1, "GROUP"},
                        {CM_GROUP8, "GROUP"},
                        {CM_PROGRAM, "PROGRAMMING"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    ui_.ClearRecords();
    ui_.OnDialogOnce(c.templateName, [this](ui::Dialog& d) {
      EXPECT_EQ(d.Parent(), app_->Frame());
      d.Destroy(ui::IDCANCEL);
    });
    EXPECT_TRUE(Frame().Command(c.command));
    EXPECT_THAT(ui_.DialogNames(), ElementsAre(c.templateName));
    EXPECT_TRUE(ui_.Errors().empty());
  }
  ASSERT_EQ(ui_.Dialogs().size(), 1u);
  ui_.ClearRecords();
  // GROUP 6 in the caption shows the group template is told which group it edits.
  ui_.OnDialogOnce("GROUP", [](ui::Dialog& d) { d.Destroy(ui::IDCANCEL); });
  Frame().Command(CM_GROUP6);
  ASSERT_EQ(ui_.Dialogs().size(), 1u);
  EXPECT_EQ(ui_.Dialogs()[0].caption, "GROUP 6");
}

TEST_F(MainWindowTest, ClientShowsWhatIsInMemory) {
  // Collects every TextOut of one paint, each text followed by "|". A search for "|text|" thus
  // matches a whole drawn string that has a neighbour before it.
  auto painted = [this] {
    std::string all;
    const headless::RecordingDC dc = headless::PeerOf(*app_->Client())->PaintNow();
    for (const auto& call : dc.Calls()) {
      if (call.kind == headless::DrawCall::Kind::TextOut) all += call.text + "|";
    }
    return all;
  };
  std::string text = painted();
  EXPECT_NE(text.find("|KVR.dat|"), std::string::npos) << text;
  EXPECT_NE(text.find("|DADE RARUV 1|"), std::string::npos) << text;
  EXPECT_NE(text.find("|Modicon Master|"), std::string::npos) << text;
  EXPECT_NE(text.find("|0 of 110|"), std::string::npos) << text;

  // After alm[7].SetOff(0) the count reads 1 of 110, and type 4 makes the master line read AB
  // PLC-5 Master.
  alm[7].SetOff(0);
  gen.SetPlcType(4);
  text = painted();
  EXPECT_NE(text.find("|AB PLC-5 Master|"), std::string::npos) << text;
  EXPECT_NE(text.find("|1 of 110|"), std::string::npos) << text;
}

// ---- Context help ----

TEST_F(MainWindowTest, ShiftF1ThenCommandShowsItsTopicInsteadOfRunningIt) {
  // The Shift+F1 press is consumed and turns on help mode with its cursor.
  EXPECT_TRUE(Frame().FilterKey(ui::key::F1, ui::mod::Shift, true));
  Frame().FilterKey(ui::key::F1, ui::mod::Shift, false);
  EXPECT_TRUE(app_->HelpMode());
  EXPECT_TRUE(Frame().HelpCursor());

  // In help mode a command shows its context topic instead of running, and help mode ends after
  // that one command.
  EXPECT_TRUE(Frame().Command(CM_FILEOPEN));
  EXPECT_TRUE(ui_.FileDialogs().empty()) << "the command must not run";
  ASSERT_EQ(ui_.HelpCalls().size(), 1u);
  EXPECT_EQ(ui_.HelpCalls()[0].command, ui::HelpCommand::Context);
  EXPECT_EQ(ui_.HelpCalls()[0].contextId, CM_FILEOPEN);
  EXPECT_EQ(ui_.HelpCalls()[0].file, (fs::current_path() / "kvr_help.hlp").string());
  EXPECT_TRUE(ui_.HelpCalls()[0].found);
  EXPECT_FALSE(app_->HelpMode());
  EXPECT_FALSE(Frame().HelpCursor());

  // Help mode is over: the next command runs.
  ui_.QueueFile(std::nullopt);
  Frame().Command(CM_FILEOPEN);
  EXPECT_EQ(ui_.FileDialogs().size(), 1u);
  EXPECT_EQ(ui_.HelpCalls().size(), 1u);
}

// Help mode reaches a command greyed by fileon and one that would open a dialog, and neither runs.
// Shift+F1 is pressed again between them because each topic ends help mode.
TEST_F(MainWindowTest, HelpModeReachesGreyedAndDialogCommands) {
  fileon = 0;
  Frame().FilterKey(ui::key::F1, ui::mod::Shift, true);
  EXPECT_TRUE(Frame().Command(CM_CLEARDBASE));
  Frame().FilterKey(ui::key::F1, ui::mod::Shift, true);
  EXPECT_TRUE(Frame().Command(CM_GROUP3));
  ASSERT_EQ(ui_.HelpCalls().size(), 2u);
  EXPECT_EQ(ui_.HelpCalls()[0].contextId, CM_CLEARDBASE);
  EXPECT_EQ(ui_.HelpCalls()[1].contextId, CM_GROUP3);
  EXPECT_TRUE(ui_.Dialogs().empty());
  EXPECT_TRUE(Texts().empty());
}

// F1 on a highlighted menu item shows the topic directly, without running the command or entering
// help mode.
TEST_F(MainWindowTest, F1OnAHighlightedMenuItemShowsItsTopic) {
  EXPECT_TRUE(Frame().MenuHelp(CM_FILESAVEAS));
  EXPECT_TRUE(ui_.FileDialogs().empty()) << "the command must not run";
  ASSERT_EQ(ui_.HelpCalls().size(), 1u);
  EXPECT_EQ(ui_.HelpCalls()[0].command, ui::HelpCommand::Context);
  EXPECT_EQ(ui_.HelpCalls()[0].contextId, CM_FILESAVEAS);
  EXPECT_FALSE(app_->HelpMode());
  EXPECT_FALSE(Frame().HelpCursor());
}

TEST_F(MainWindowTest, EscapeLeavesHelpMode) {
  EXPECT_FALSE(Frame().FilterKey(ui::key::Escape, 0, true))
      << "Escape is not ours outside help mode";
  Frame().FilterKey(ui::key::F1, ui::mod::Shift, true);
  Frame().FilterKey(ui::key::F1, ui::mod::Shift, false);
  // Escape in help mode is consumed and leaves it, so the next command, About, runs normally with
  // no help call.
  EXPECT_TRUE(Frame().FilterKey(ui::key::Escape, 0, true));
  EXPECT_FALSE(app_->HelpMode());
  EXPECT_FALSE(Frame().HelpCursor());
  Frame().Command(CM_HELPABOUT);
  EXPECT_TRUE(ui_.HelpCalls().empty());
  EXPECT_THAT(ui_.DialogNames(), ElementsAre("29"));
}

TEST_F(MainWindowTest, F1OpensContentsAndACommandWhileF1IsHeldOpensItsTopic) {
  // Plain F1 opens the contents once and does not enter help mode, and the repeated press adds no
  // call. A command while F1 is down shows its topic without running.
  EXPECT_TRUE(Frame().FilterKey(ui::key::F1, 0, true));
  Frame().FilterKey(ui::key::F1, 0, true);  // auto-repeat
  EXPECT_FALSE(app_->HelpMode());
  EXPECT_TRUE(Frame().Command(CM_PROGRAM));
  Frame().FilterKey(ui::key::F1, 0, false);
  ASSERT_EQ(ui_.HelpCalls().size(), 2u);
  EXPECT_EQ(ui_.HelpCalls()[0].command, ui::HelpCommand::Contents);
  EXPECT_EQ(ui_.HelpCalls()[1].command, ui::HelpCommand::Context);
  EXPECT_EQ(ui_.HelpCalls()[1].contextId, CM_PROGRAM);
  EXPECT_TRUE(Texts().empty());

  // Released: commands run again.
  EXPECT_TRUE(Frame().Command(CM_SUMMARY));
  EXPECT_NE(summary::PWin, nullptr);
}

TEST_F(MainWindowTest, HelpMenuCommands) {
  // Contents and Using help both reach the help system. Using help carries its own id, and
  // HelpOpened is true afterwards.
  Frame().Command(CM_HELPCONTENTS);
  Frame().Command(CM_HELPUSING);
  ASSERT_EQ(ui_.HelpCalls().size(), 2u);
  EXPECT_EQ(ui_.HelpCalls()[0].command, ui::HelpCommand::Contents);
  EXPECT_EQ(ui_.HelpCalls()[1].command, ui::HelpCommand::HelpOnHelp);
  EXPECT_EQ(ui_.HelpCalls()[1].contextId, CM_HELPUSING);  // its own topic, not the contents
  EXPECT_TRUE(app_->HelpOpened());
}

// Topic ids must be unique, each topic must have a title and a body over 40 characters, and id 0
// is the contents page. Every main command and every toolbar button with a non-zero id needs a
// topic.
TEST(HelpTopics, EveryCommandHasARealTopic) {
  std::set<int> ids;
  for (const auto& topic : ShellHelpTopics()) {
    EXPECT_TRUE(ids.insert(topic.id).second) << "duplicate topic " << topic.id;
    EXPECT_FALSE(topic.title.empty()) << topic.id;
    EXPECT_GT(topic.body.size(), 40u) << topic.id;
  }
  EXPECT_TRUE(ids.count(0)) << "contents page";
  for (int id : MainCommands()) EXPECT_TRUE(ids.count(id)) << "no topic for " << id;
  for (const auto& b : MainToolbar().buttons) {
    if (b.id) {
      EXPECT_TRUE(ids.count(b.id)) << b.id;
    }
  }
}

// ---- About ----

TEST_F(MainWindowTest, AboutBoxShowsTheBuildVersion) {
  // The version line is built from KVR_PRODUCT_NAME and KVR_PRODUCT_VERSION, so it follows the
  // build without editing the test.
  ui_.OnDialogOnce("29", [](ui::Dialog& d) {
    EXPECT_EQ(d.Caption(), "About the Caltone KVR");
    EXPECT_EQ(d.GetText(IDC_ABOUT_TITLE), "Caltone KVR Configuration Utility");
    EXPECT_EQ(d.GetText(IDC_ABOUT_VERSION),
              std::string(KVR_PRODUCT_NAME) + " Version " + KVR_PRODUCT_VERSION);
    EXPECT_EQ(d.GetText(IDC_ABOUT_COPYRIGHT), KVR_COPYRIGHT);
    d.UserClick(ui::IDOK);
  });
  EXPECT_TRUE(Frame().Command(CM_HELPABOUT));
  EXPECT_THAT(ui_.DialogNames(), ElementsAre("29"));
  EXPECT_TRUE(ui_.Errors().empty());
}

}  // namespace
}  // namespace kvr::testing
