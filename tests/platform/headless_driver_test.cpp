// The headless backend as tests use it: dialog drivers, scripted answers, recorded boxes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "pdf_tools.h"
#include "platform/headless/headless_backend.h"
#include "platform/pdf/pdf_file.h"
#include "scratch_dir.h"
#include "test_templates.h"

namespace kvr {
namespace {

using namespace test;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ui::IDCANCEL;
using ui::IDNO;
using ui::IDOK;
using ui::IDYES;

// A dialog whose "More..." button runs a nested dialog and shows its result.
class OuterDialog : public ui::Dialog {
 public:
  // The More handler runs a nested modal dialog owned by this one. It then writes the result and
  // the name that dialog captured into the status field, as result:name.
  OuterDialog() : ui::Dialog(nullptr, SampleTemplate("OUTER")) {
    OnClicked(kMore, [this] {
      InnerDialog inner(this);
      int r = inner.Execute();
      SetText(kStatus, std::to_string(r) + ":" + inner.typed);
    });
  }
  // Takes its caption from its parent and keeps the name field's text in typed when it closes, so
  // the outer handler can still read it after Execute returns.
  class InnerDialog : public ui::Dialog {
   public:
    explicit InnerDialog(ui::Owner* parent) : ui::Dialog(parent, SampleTemplate("INNER")) {}
    void SetupWindow() override {
      // The static_cast relies on the parent being the OuterDialog that constructs it.
      SetCaption("Inner of " + static_cast<Dialog*>(Parent())->Caption());
    }
    bool CanClose() override {
      typed = GetText(kName);
      return true;
    }
    std::string typed;
  };
};

TEST(HeadlessDriver, NestedModalDialogsRunTheirOwnDrivers) {
  headless::TestUi ui;
  std::string statusSeen;
  ui.OnDialog("OUTER", [&](ui::Dialog& d) {
    d.UserClick(kMore);
    statusSeen = d.GetText(kStatus);
    d.UserClick(kMore);  // persistent inner driver: runs again
    d.UserClick(IDOK);
  });
  ui.OnDialog("INNER", [&](ui::Dialog& d) {
    EXPECT_NE(ui.FindDialog("OUTER"), nullptr);  // the outer one is still open underneath
    d.UserSetText(kName, "abc");
    d.UserClick(IDOK);
  });
  OuterDialog outer;
  EXPECT_EQ(outer.Execute(), IDOK);
  // The first inner run returned IDOK as 1 and its driver typed abc, giving "1:abc".
  EXPECT_EQ(statusSeen, "1:abc");
  // Each Execute adds a record in opening order: the outer dialog, then one inner dialog per
  // click.
  EXPECT_THAT(ui.DialogNames(), ElementsAre("OUTER", "INNER", "INNER"));
  // The outer dialog's caption is "Sample", so the inner one set "Inner of Sample" in SetupWindow.
  EXPECT_EQ(ui.Dialogs()[1].caption, "Inner of Sample");
  EXPECT_EQ(ui.Dialogs()[1].result, IDOK);
  EXPECT_TRUE(ui.Dialogs()[1].ended);
  EXPECT_EQ(ui.FindDialog("OUTER"), nullptr);
  EXPECT_TRUE(ui.Errors().empty());
}

TEST(HeadlessDriver, OneShotDriversRunFirstThenThePersistentOne) {
  headless::TestUi ui;
  // One-shot drivers are used up in the order they were registered, ahead of the persistent
  // driver, which then serves every later run: 11, 12, 10, 10.
  ui.OnDialog("SAMPLE", [](ui::Dialog& d) { d.CloseWindow(10); });
  ui.OnDialogOnce("SAMPLE", [](ui::Dialog& d) { d.CloseWindow(11); });
  ui.OnDialogOnce("SAMPLE", [](ui::Dialog& d) { d.CloseWindow(12); });
  std::vector<int> results;
  for (int i = 0; i < 4; ++i) results.push_back(ui::Dialog(nullptr, SampleTemplate()).Execute());
  EXPECT_THAT(results, ElementsAre(11, 12, 10, 10));
}

TEST(HeadlessDriver, UnhandledDialogsAreCancelledAndReported) {
  headless::TestUi ui;
  // This driver returns without ending its dialog, which counts as unhandled, just as having no
  // driver does.
  ui.OnDialog("LEFT OPEN", [](ui::Dialog& d) { d.UserSetText(kName, "x"); });
  EXPECT_EQ(ui::Dialog(nullptr, SampleTemplate("NOBODY")).Execute(), IDCANCEL);
  EXPECT_EQ(ui::Dialog(nullptr, SampleTemplate("LEFT OPEN")).Execute(), IDCANCEL);
  EXPECT_THAT(ui.UnhandledDialogs(), ElementsAre("NOBODY", "LEFT OPEN"));
  // One error per unhandled dialog, in the order they ran.
  ASSERT_EQ(ui.Errors().size(), 2u);
  EXPECT_THAT(ui.Errors()[0], HasSubstr("NOBODY"));
}

TEST(HeadlessDriver, MessageBoxesTakeQueuedAnswersInOrder) {
  headless::TestUi ui;
  ui.QueueAnswer(IDYES);
  ui.QueueAnswer(IDOK);  // taken by the OK box it is meant for
  ui.QueueAnswer(IDNO);
  ui.QueueAnswer(IDOK);  // does not fit a Yes/No box
  using B = ui::Buttons;
  using I = ui::Icon;
  // Trace: the Ok-only Stop box returns IDOK without taking the queued IDYES. q1 takes Yes, the OK
  // box takes OK, and q2 takes No. q3 meets the OK, which a Yes/No box cannot use, so that answer
  // is consumed and q3 gets IDNO plus an error. q4 and the OK/Cancel box find the queue empty and
  // fall back to IDNO and IDCANCEL, each with an error.
  int answers[] = {
      ui::MessageBox(nullptr, "error before", "Error", B::Ok, I::Stop),  // does not eat IDYES
      ui::MessageBox(nullptr, "q1", "Warning", B::YesNo, I::Question),
      ui::MessageBox(nullptr, "ok", "", B::Ok, I::None),
      ui::MessageBox(nullptr, "q2", "Query", B::YesNo, I::Question),
      ui::MessageBox(nullptr, "q3", "Query", B::YesNo, I::Question),
      ui::MessageBox(nullptr, "q4 unanswered", "Query", B::YesNo, I::Question),
      ui::MessageBox(nullptr, "oc unanswered", "Query", B::OkCancel, I::Exclamation),
  };
  EXPECT_THAT(answers, ElementsAre(IDOK, IDYES, IDOK, IDNO, IDNO, IDNO, IDCANCEL));
  EXPECT_EQ(ui.PendingAnswers(), 0u);
  EXPECT_THAT(ui.MessageTexts(), ElementsAre("error before", "q1", "ok", "q2", "q3",
                                             "q4 unanswered", "oc unanswered"));
  const auto& first = ui.MessageBoxes()[0];
  EXPECT_EQ(first.caption, "Error");
  EXPECT_EQ(first.icon, I::Stop);
  EXPECT_EQ(first.buttons, B::Ok);
  ASSERT_EQ(ui.Errors().size(), 3u);  // the misfit answer and the two unanswered questions
  EXPECT_THAT(ui.Errors()[0], HasSubstr("q3"));
  EXPECT_THAT(ui.Errors()[1], HasSubstr("q4 unanswered"));
}

// An editor reports a bad field: the box is owned by the dialog, and at that moment the field
// has the focus with its text selected.
TEST(HeadlessDriver, MessageBoxCallbackSeesTheOwnerAsItIsThen) {
  // Refuses to close unless the name reads "ok". Before refusing, it focuses the name, selects all
  // of it and shows an error box owned by the dialog.
  struct Validating : ui::Dialog {
    Validating() : ui::Dialog(nullptr, SampleTemplate()) {}
    bool CanClose() override {
      if (GetText(kName) == "ok") return true;
      Focus(kName);
      SelectAll(kName);
      ui::MessageBox(this, "Bad name.", "Error", ui::Buttons::Ok, ui::Icon::Stop);
      return false;
    }
  } dialog;
  headless::TestUi ui;
  int focusAtBox = 0;
  int selectedAtBox = -1;
  // Runs at the moment the box is shown, so it sees the owner with the focus and selection set
  // just before. "bad" selected whole gives 3.
  ui.OnMessageBox([&](const headless::HeadlessBackend::MessageBoxRecord& box) {
    auto* owner = dynamic_cast<ui::Dialog*>(box.owner);
    ASSERT_NE(owner, nullptr);
    focusAtBox = owner->FocusId();
    selectedAtBox = owner->State(kName).selEnd - owner->State(kName).selStart;
  });
  ui.OnDialog("SAMPLE", [](ui::Dialog& d) {
    d.UserSetText(kName, "bad");
    d.UserClick(IDOK);
    // The refused OK leaves the dialog open for the second try.
    EXPECT_FALSE(d.Ended());
    d.UserSetText(kName, "ok");
    d.UserClick(IDOK);
  });
  EXPECT_EQ(dialog.Execute(), IDOK);
  EXPECT_EQ(focusAtBox, kName);
  EXPECT_EQ(selectedAtBox, 3);
  ASSERT_EQ(ui.MessageBoxes().size(), 1u);
  EXPECT_EQ(ui.MessageBoxes()[0].owner, &dialog);
}

TEST(HeadlessDriver, FileDialogsTakeQueuedPathsAndAddTheDefaultExtension) {
  headless::TestUi ui;
  // The four calls alternate open and save. Open takes this path and gains the default extension,
  // since the dot belongs to the folder. Save keeps site.bak as it is. Open gets a cancel. Save
  // finds the queue empty, cancels and records an error.
  ui.QueueFile("dir.d/site");  // a dot in a folder name is no extension
  ui.QueueFile("site.bak");
  ui.QueueFile(std::nullopt);
  std::vector<std::string> names;
  for (int i = 0; i < 4; ++i) {
    ui::FileDialogData data;
    data.fileName = "KVR.dat";
    bool ok = i % 2 ? ui::SaveFileDialog(nullptr, data) : ui::OpenFileDialog(nullptr, data);
    names.push_back(ok ? data.fileName : "<cancel>");
  }
  EXPECT_THAT(names, ElementsAre("dir.d/site.dat", "site.bak", "<cancel>", "<cancel>"));
  ASSERT_EQ(ui.FileDialogs().size(), 4u);
  // Every call is recorded, the empty-queue one included. The save record shows the settings the
  // dialog was asked to use.
  const auto& save = ui.FileDialogs()[1];
  EXPECT_TRUE(save.save);
  EXPECT_EQ(save.initialName, "KVR.dat");
  EXPECT_EQ(save.filter, "Data files (*.dat)|*.dat|");
  EXPECT_EQ(save.defaultExt, "dat");
  EXPECT_TRUE(save.overwritePrompt);
  EXPECT_EQ(ui.Errors().size(), 1u);  // the fourth call found the queue empty
}

TEST(HeadlessDriver, ModelessDialogsStayOpenUntilDestroyed) {
  headless::TestUi ui;
  ui::Dialog progress(nullptr, SampleTemplate("PROGRESS"));
  // Create shows the dialog without running any driver, so it stays open and findable until
  // Destroy.
  progress.Create();
  progress.SetText(kStatus, "Sending packet 1");
  ui::Dialog* found = ui.FindDialog("PROGRESS");
  ASSERT_EQ(found, &progress);
  EXPECT_EQ(found->GetText(kStatus), "Sending packet 1");
  EXPECT_FALSE(ui.Dialogs()[0].modal);
  progress.Destroy();
  EXPECT_EQ(ui.FindDialog("PROGRESS"), nullptr);
  EXPECT_TRUE(ui.Dialogs()[0].ended);
  EXPECT_TRUE(ui.Errors().empty());
}

// A two-page printout: each page prints its page number, counted from 1, above a thin black bar.
struct TwoPages : ui::Printout {
  std::string Title() const override { return "Summary"; }
  int PageCount() const override { return 2; }
  void PrintPage(ui::DC& dc, int page) override {
    dc.TextOut(0, 0, "Page (" + std::to_string(page) + ")");
    dc.FillRect({0, 20, 100, 22}, ui::colors::Black);
  }
};

TEST(HeadlessDriver, PrintingRecordsEveryPage) {
  headless::TestUi ui;
  TwoPages printout;
  // A refused print dialog still leaves a record, with no pages.
  ui.SetPrintDialogAnswer(false);
  EXPECT_EQ(ui::Print(nullptr, printout, true), ui::PrintResult::Cancelled);
  ui.SetPrintDialogAnswer(true);
  EXPECT_EQ(ui::Print(nullptr, printout, true), ui::PrintResult::Printed);
  ASSERT_EQ(ui.Prints().size(), 2u);
  const auto& printed = ui.Prints()[1];
  ASSERT_EQ(printed.pages.size(), 2u);
  EXPECT_THAT(printed.pages[1].TextLines(), ElementsAre("Page (2)"));
  EXPECT_TRUE(ui.Prints()[0].pages.empty());
}

TEST(HeadlessDriver, PrintToPdfWritesAPdfOrReportsFailure) {
  headless::TestUi ui;
  TwoPages printout;
  // The writer hook decides what a PDF print produces; here it renders the printout into a real
  // file.
  ui.SetPdfWriter([](ui::Printout& p, const std::string& file) {
    return pdf::RenderPdf(p, file, pdf::PageSetup{}, nullptr);
  });
  testing::ScratchDir dir;
  const std::string path = dir.File("out.pdf");
  ASSERT_TRUE(ui::PrintToPdf(printout, path));
  EXPECT_EQ(testing::PdfInfo(path, "Pages"), "2");
  const auto pages = testing::PdfPagesText(path);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_THAT(testing::NormalisedLines(pages[1]), ElementsAre("Page (2)"));
  ASSERT_EQ(ui.Prints().size(), 1u);
  EXPECT_TRUE(ui.Prints()[0].toPdf);
  EXPECT_EQ(ui.Prints()[0].pages.size(), 2u);
  EXPECT_THAT(dir.Entries(), ElementsAre("out.pdf"));
  // With the target folder missing, the call returns false and its record is marked Failed.
  EXPECT_FALSE(ui::PrintToPdf(printout, dir.File("missing/out.pdf")));
  EXPECT_EQ(ui.Prints()[1].result, ui::PrintResult::Failed);
  // Without a writer nothing is written, and that is a failure.
  ui.SetPdfWriter(nullptr);
  EXPECT_FALSE(ui::PrintToPdf(printout, dir.File("none.pdf")));
  EXPECT_EQ(ui.Prints()[2].result, ui::PrintResult::Failed);
  // Neither failure left a file behind.
  EXPECT_THAT(dir.Entries(), ElementsAre("out.pdf"));
}

TEST(HeadlessDriver, HelpCallsAreRecorded) {
  headless::TestUi ui;
  // 24332 is the only topic besides 0, so a context lookup of 999 fails, but it is still recorded,
  // with found false.
  ui::SetHelpTopics({{0, "Contents", "..."}, {24332, "Open", "Opens a database file."}});
  EXPECT_TRUE(ui::ShowHelp(nullptr, "/x/kvr_help.hlp", ui::HelpCommand::Context, 24332));
  EXPECT_FALSE(ui::ShowHelp(nullptr, "/x/kvr_help.hlp", ui::HelpCommand::Context, 999));
  EXPECT_TRUE(ui::ShowHelp(nullptr, "/x/kvr_help.hlp", ui::HelpCommand::Contents));
  ASSERT_EQ(ui.HelpCalls().size(), 3u);
  EXPECT_EQ(ui.HelpCalls()[0].contextId, 24332);
  EXPECT_EQ(ui.HelpCalls()[0].file, "/x/kvr_help.hlp");
  EXPECT_FALSE(ui.HelpCalls()[1].found);
  EXPECT_EQ(ui.HelpCalls()[2].command, ui::HelpCommand::Contents);
  // Clears the topics so that no later test inherits them.
  ui::SetHelpTopics({});
}

// Each TestUi installs itself as the backend and reinstates the one before it when destroyed, so
// they nest.
TEST(HeadlessDriver, TestUiRestoresThePreviousBackend) {
  headless::TestUi outer;
  {
    headless::TestUi inner;
    EXPECT_EQ(ui::InstalledBackend(), &inner);
  }
  EXPECT_EQ(ui::InstalledBackend(), &outer);
}

}  // namespace
}  // namespace kvr
