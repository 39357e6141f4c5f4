// The programming dialog on the headless backend, with a simulated unit on a fake port.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "database/database.h"
#include "fake_link.h"
#include "link/frames.h"
#include "link/pgm_dialog.h"
#include "platform/headless/headless_backend.h"
#include "resources/link_templates.h"
#include "scratch_dir.h"

namespace kvr::test {
namespace {

namespace fs = std::filesystem;
using namespace resources;

class PgmDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProcessState();
    ASSERT_TRUE(scratch_.Valid());
    ConnectUnit(port, unit);
    std::array<uint8_t, dbasesize> image;
    // A non-uniform pattern (i=0 gives 3, i=51 gives 258, kept as 2) so a later comparison can
    // tell whether the image was replaced or left alone.
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 5 + 3);
    SetImage(image.data());
    // Tests that install a summary hook rely on it starting cleared here and being cleared again
    // in TearDown.
    SetSummaryHook(nullptr);
  }
  void TearDown() override {
    ::unsetenv("KVR_COM3");
    SetSummaryHook(nullptr);
  }

  // Runs the dialog with `driver`; the dialog is gone (and has signed off) when this returns.
  int Run(const std::function<void(PgmDialog&)>& driver) {
    // The driver runs inside Execute's modal loop once the dialog captioned "PROGRAMMING" appears;
    // every driver below ends with a click (or an action) that ends the dialog, so Execute can
    // return.
    ui.OnDialogOnce("PROGRAMMING", [&](ui::Dialog& d) { driver(static_cast<PgmDialog&>(d)); });
    // No owner window is given, which is why message boxes raised outside the dialog's own code
    // report a null owner in VoiceFileErrors.
    PgmDialog dialog(nullptr, &port, &clock);
    // The value is the button the dialog ended with, e.g. ui::IDCANCEL when the write is declined
    // after the summary question.
    return dialog.Execute();
  }

  headless::TestUi ui;
  platform::FakeClock clock{1000};
  FakePort port{clock};
  sim::UnitModel unit;

 private:
  testing::ScratchDir scratch_{true};  // the current folder, for KVR.cfg
};

TEST_F(PgmDialogTest, ControlsAndPortList) {
  // Index 2 selects the third port, whose device is taken from KVR_COM3 below, so the device field
  // must show that path.
  cfg[0] = 2;
  const fs::path device = fs::current_path() / "ttyFAKE";
  // The file only has to exist at that path; the dialog shows it as COM 3's device.
  std::ofstream(device).put('x');
  ::setenv("KVR_COM3", device.c_str(), 1);
  Run([&](PgmDialog& d) {
    EXPECT_EQ(d.Caption(), "PROGRAMMING");
    // Eight ports, labelled "COM 1" to "COM 8", index i showing i + 1.
    ASSERT_EQ(d.GetCount(IDC_PGM_PORT_LIST), 8);
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(d.GetString(IDC_PGM_PORT_LIST, i), "COM " + std::to_string(i + 1));
    }
    EXPECT_EQ(d.GetSelIndex(IDC_PGM_PORT_LIST), 2);
    EXPECT_EQ(d.GetText(IDC_PGM_PORT_DEVICE), device.string());

    // Each label keeps its '&' mnemonic marker, and every button must be enabled before any
    // operation has run.
    const std::pair<int, const char*> buttons[] = {{IDC_PGM_RECORD, "Record &Voices"},
                                                   {IDC_PGM_CLEAR, "Clear Voices"},
                                                   {IDC_PGM_READ_VOICES, "Read Vo&ices"},
                                                   {IDC_PGM_WRITE_VOICES, "Write V&oices"},
                                                   {IDC_PGM_READ, "&Read from KVR"},
                                                   {IDC_PGM_WRITE, "&Write to KVR"},
                                                   {ui::IDOK, "OK"},
                                                   {ui::IDCANCEL, "Cancel"}};
    for (const auto& [id, text] : buttons) {
      EXPECT_EQ(d.GetText(id), text);
      EXPECT_TRUE(d.IsEnabled(id)) << text;
    }
    EXPECT_EQ(d.GetText(IDC_PGM_STATUS), "");
    d.UserClick(ui::IDOK);
  });

  // A stored index that names no port shows COM 1.
  cfg[0] = 9;
  // Index 9 lies outside 0..7, so the list falls back to index 0, whose device text contains
  // /dev/ttyS0.
  Run([](PgmDialog& d) {
    EXPECT_EQ(d.GetSelIndex(IDC_PGM_PORT_LIST), 0);
    EXPECT_NE(d.GetText(IDC_PGM_PORT_DEVICE).find("/dev/ttyS0"), std::string::npos);
    d.UserClick(ui::IDCANCEL);
  });
  EXPECT_TRUE(port.sent.empty());  // closing without an operation says nothing to the unit
  EXPECT_TRUE(port.events.empty());
}

TEST_F(PgmDialogTest, ChoosingAPortStoresItAndReleasesAnOpenPort) {
  Run([&](PgmDialog& d) {
    // Read opens the port and runs a whole database read; the port stays open afterwards until
    // something releases it.
    d.UserClick(IDC_PGM_READ);
    ASSERT_TRUE(d.Engine().portOpen());
    port.sent.clear();
    // Choosing another port must close the open one at once.
    d.UserSelect(IDC_PGM_PORT_LIST, 2);
    EXPECT_FALSE(d.Engine().portOpen());
    EXPECT_TRUE(port.sent.empty());  // released without a message to the unit
    EXPECT_EQ(port.events.back(), "close");
    d.UserClick(ui::IDOK);
  });
  // The choice lands in cfg[0] and in a 16-byte KVR.cfg whose first byte is the index.
  EXPECT_EQ(cfg[0], 2);
  std::ifstream f("KVR.cfg", std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(f), {}};
  ASSERT_EQ(bytes.size(), 16u);
  EXPECT_EQ(bytes[0], 2);
  EXPECT_TRUE(port.sent.empty());  // the port was closed: no sign-off
}

// The port choice goes to the KVR.cfg the program started with, whatever folder is current now.
TEST_F(PgmDialogTest, ThePortIsStoredInTheStartUpFolder) {
  // A zeroed 16-byte KVR.cfg with mode 0640 in a separate folder, named as the start-up folder
  // through startingDir.
  fs::create_directory("start");
  std::ofstream("start/KVR.cfg", std::ios::binary) << std::string(16, '\0');
  fs::permissions("start/KVR.cfg", fs::perms(0640));
  startingDir = (fs::current_path() / "start").string();
  Run([](PgmDialog& d) {
    d.UserSelect(IDC_PGM_PORT_LIST, 5);
    d.UserClick(ui::IDOK);
  });
  std::ifstream f("start/KVR.cfg", std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(f), {}};
  ASSERT_EQ(bytes.size(), 16u);
  EXPECT_EQ(bytes[0], 5);
  // The file is rewritten in place: its mode survives, and no KVR.cfg appears in the current
  // folder.
  EXPECT_EQ(fs::status("start/KVR.cfg").permissions(), fs::perms(0640));
  EXPECT_FALSE(fs::exists("KVR.cfg"));
}

TEST_F(PgmDialogTest, ConfigurationFileThatCannotBeCreated) {
  // A folder named KVR.cfg makes the file impossible to open; the status line adds the system's
  // reason in parentheses, the message box does not.
  fs::create_directory("KVR.cfg");
  Run([](PgmDialog& d) {
    d.UserSelect(IDC_PGM_PORT_LIST, 4);
    EXPECT_EQ(d.GetText(IDC_PGM_STATUS), " CANNOT OPEN .CFG FILE (Is a directory)");
    d.UserClick(ui::IDOK);
  });
  ASSERT_EQ(ui.MessageBoxes().size(), 1u);
  const auto& box = ui.MessageBoxes()[0];
  EXPECT_EQ(box.text, " CANNOT OPEN .CFG FILE ");
  EXPECT_EQ(box.caption, "File Error");
  EXPECT_EQ(box.icon, ui::Icon::Exclamation);
  EXPECT_EQ(cfg[0], 4);  // changed in memory only
}

TEST_F(PgmDialogTest, WriteShowsProgressAndSignsOffOnClosing) {
  // Kept to prove that writing to the unit leaves the in-memory image untouched.
  const auto before = GetImage();
  // No to the summary question goes straight on to the write without showing the summary.
  ui.QueueAnswer(ui::IDNO);
  std::vector<std::string> seen;
  // Each pump samples the progress window as caption|activity|status|gauge, so progress shown
  // mid-transfer can be checked afterwards.
  ui.SetPumpHook([&] {
    if (ui::Dialog* p = ui.FindDialog("DATA TRANSFER PROGRESS")) {
      seen.push_back(p->Caption() + "|" + p->GetText(IDC_COM_ACTIVITY) + "|" +
                     p->GetText(IDC_COM_STATUS) + "|" + std::to_string(p->GetValue(IDC_COM_GAUGE)));
    }
  });
  Run([&](PgmDialog& d) {
    d.UserClick(IDC_PGM_WRITE);
    EXPECT_EQ(ui.FindDialog("DATA TRANSFER PROGRESS"), nullptr);  // gone at the end
    EXPECT_EQ(d.GetText(IDC_PGM_STATUS), "Database transferred to the KVR");
    // Cleared so that only what closing the dialog sends is left to check.
    port.sent.clear();
    d.UserClick(ui::IDOK);
  });
  ASSERT_EQ(ui.MessageBoxes().size(), 1u);
  EXPECT_EQ(ui.MessageBoxes()[0].caption, "Question");
  EXPECT_EQ(ui.MessageBoxes()[0].buttons, ui::Buttons::YesNo);
  EXPECT_EQ(ui.MessageBoxes()[0].icon, ui::Icon::Question);

  EXPECT_EQ(unit.databaseWrites(), 1);
  EXPECT_EQ(GetImage(), before);
  EXPECT_FALSE(DatabaseChanged);
  bool sawPacket = false, sawGauge = false, sawSuccess = false;
  for (const auto& s : seen) {
    EXPECT_EQ(s.rfind("DATA TRANSFER PROGRESS|", 0), 0u) << s;
    sawPacket |= s.find("|Transmitting packet 2 of 3|") != std::string::npos;
    sawGauge |= s.find("% complete.|") != std::string::npos && s.substr(s.size() - 3) != "|0";
    sawSuccess |= s.find("|Success|Database transferred to the KVR|") != std::string::npos;
  }
  EXPECT_TRUE(sawPacket);
  EXPECT_TRUE(sawGauge);
  EXPECT_TRUE(sawSuccess);
  // Closing signed off: the sign-off message at the speed in force, then the port closed.
  ASSERT_EQ(port.sent.size(), 1u);
  // 0x83 in byte 2 marks the sign-off, as the full frame in the low-speed read test shows.
  EXPECT_EQ(port.sent[0].bytes[2], 0x83);
  EXPECT_EQ(port.events.back(), "close");
  EXPECT_TRUE(ui.Errors().empty());
}

TEST_F(PgmDialogTest, SignOffHappensBeforeTheModalLoopEnds) {
  // The same close sequence must hold for OK and for Cancel.
  for (const int button : {ui::IDOK, ui::IDCANCEL}) {
    SCOPED_TRACE(button);
    ConnectUnit(port, unit);
    port.sent.clear();
    bool endedAtSignOff = true;
    PgmDialog* dialog = nullptr;
    const auto respond = port.responder;
    // Wraps the unit's responder to note, at the moment the sign-off frame goes out, whether the
    // dialog had already ended.
    port.responder = [&](const Bytes& sent, int baud) {
      if (sent.size() > 2 && sent[2] == 0x83) endedAtSignOff = dialog->Ended();
      return respond(sent, baud);
    };
    int pumpsWhileSigningOff = 0;
    Run([&](PgmDialog& d) {
      dialog = &d;
      d.UserClick(IDC_PGM_READ);
      // Installed only after the read, so these pumps happen while closing; the extra Read and
      // close clicks must be ignored.
      ui.SetPumpHook([&] {
        ++pumpsWhileSigningOff;
        // The dialog is still there and modal; a second click on its buttons does nothing.
        EXPECT_NE(ui.FindDialog("PROGRAMMING"), nullptr);
        d.UserClick(IDC_PGM_READ);
        d.UserClick(button);
      });
      d.UserClick(button);
      ui.SetPumpHook(nullptr);
      EXPECT_TRUE(d.Ended());
    });
    // The sign-off was sent while the dialog was still running, and the UI kept pumping during it.
    EXPECT_FALSE(endedAtSignOff);
    EXPECT_GT(pumpsWhileSigningOff, 0);
    ASSERT_FALSE(port.sent.empty());
    EXPECT_EQ(port.sent.back().bytes[2], 0x83);  // nothing after the sign-off
    EXPECT_EQ(port.events.back(), "close");
  }
}

TEST_F(PgmDialogTest, DecliningAfterTheSummaryClosesTheDialog) {
  ui::Owner* summaryOwner = nullptr;
  // Captures the owner the summary is shown over, which must be the programming dialog itself.
  SetSummaryHook([&](ui::Owner* owner) { summaryOwner = owner; });
  // Yes to "check the Summary first?" shows the summary; No to the question after it ends the
  // dialog without a transfer.
  ui.QueueAnswer(ui::IDYES);
  ui.QueueAnswer(ui::IDNO);
  PgmDialog* shown = nullptr;
  const int result = Run([&](PgmDialog& d) {
    shown = &d;
    d.UserClick(IDC_PGM_WRITE);
    EXPECT_TRUE(d.Ended());
  });
  EXPECT_EQ(result, ui::IDCANCEL);
  EXPECT_EQ(summaryOwner, shown);
  // Declining after the summary sends nothing to the unit.
  EXPECT_TRUE(port.sent.empty());
  EXPECT_TRUE(ui.Errors().empty());
}

TEST_F(PgmDialogTest, BackingOutOfTheSummaryQuestionSendsNothing) {
  // Escape on "check the Summary first?" is no answer to go on with: nothing is shown or sent.
  bool summaryShown = false;
  SetSummaryHook([&](ui::Owner*) { summaryShown = true; });
  ui.QueueAnswer(ui::IDCANCEL);
  const int result = Run([&](PgmDialog& d) {
    d.UserClick(IDC_PGM_WRITE);
    EXPECT_TRUE(d.Ended());
  });
  EXPECT_EQ(result, ui::IDCANCEL);
  EXPECT_FALSE(summaryShown);
  EXPECT_EQ(ui.FindDialog("DATA TRANSFER PROGRESS"), nullptr);
  EXPECT_TRUE(port.sent.empty());
  // The summary question is the only box shown.
  ASSERT_EQ(ui.MessageBoxes().size(), 1u);
  EXPECT_EQ(ui.MessageBoxes()[0].text, link::text::kAskSummary);
}

TEST_F(PgmDialogTest, PortThatCannotBeOpenedLeavesNoProgressWindow) {
  // Opening fails: the error goes to the status line and to a captionless OK box, and no progress
  // window is left behind.
  port.openFails = true;
  Run([&](PgmDialog& d) {
    d.UserClick(IDC_PGM_READ);
    EXPECT_EQ(ui.FindDialog("DATA TRANSFER PROGRESS"), nullptr);
    EXPECT_EQ(d.GetText(IDC_PGM_STATUS), "Error opening COM port");
    d.UserClick(ui::IDOK);
  });
  ASSERT_EQ(ui.MessageBoxes().size(), 1u);
  EXPECT_EQ(ui.MessageBoxes()[0].text, "Error opening COM port");
  EXPECT_EQ(ui.MessageBoxes()[0].caption, "");
  EXPECT_EQ(ui.MessageBoxes()[0].buttons, ui::Buttons::Ok);
  EXPECT_TRUE(port.sent.empty());
}

// A unit that answers only at low speed, holding the pattern i*3.
TEST_F(PgmDialogTest, LowSpeedReadReplacesTheRecordsWithoutMarkingThemChanged) {
  sim::UnitFaults faults;
  faults.lowSpeedOnly = true;
  unit = sim::UnitModel(faults);
  for (std::size_t i = 0; i < dbasesize; ++i) unit.image()[i] = static_cast<uint8_t>(i * 3);
  Run([&](PgmDialog& d) {
    d.UserClick(IDC_PGM_READ);
    EXPECT_EQ(d.GetText(IDC_PGM_STATUS), "Configuration data read from the KVR");
    port.sent.clear();
    d.UserClick(ui::IDOK);
  });
  auto wire = GetImage();
  // The stored image has its point words swapped relative to the wire; swapping them back must
  // give the unit's bytes exactly.
  link::SwapPointWords(wire.data());
  EXPECT_TRUE(std::equal(wire.begin(), wire.end(), unit.image().begin()));
  // Replacing the records from the unit does not count as a change.
  EXPECT_FALSE(DatabaseChanged);
  // The sign-off goes at 4800 baud, where the read left the line.
  ASSERT_EQ(port.sent.size(), 1u);
  EXPECT_EQ(port.sent[0].baud, 4800);
  // The whole sign-off frame, sent at the speed the read left in force.
  EXPECT_EQ(port.sent[0].bytes, (Bytes{0x02, 0x00, 0x83, 0xDB}));
}

TEST_F(PgmDialogTest, NoOtherInputWhileAnOperationRuns) {
  // Every pump during the read clicks Cancel and Read on the dialog; both must be ignored while
  // the operation runs.
  ui.SetPumpHook([&] {
    if (auto* d = ui.FindDialog("PROGRAMMING")) {
      d->UserClick(ui::IDCANCEL);
      d->UserClick(IDC_PGM_READ);
    }
  });
  Run([&](PgmDialog& d) {
    d.UserClick(IDC_PGM_READ);
    // The Cancel clicks made during the read did not end the dialog.
    EXPECT_FALSE(d.Ended());
    ui.SetPumpHook(nullptr);
    d.UserClick(ui::IDOK);
  });
  // A single open proves the Read clicks made during the read started no second operation.
  EXPECT_EQ(port.opens, 1);
  // One read: three packet requests.
  int requests = 0;
  // 0x21 in byte 2 marks a packet request; one database read asks for three packets.
  for (const auto& s : port.sent) requests += s.bytes.size() > 2 && s.bytes[2] == 0x21;
  EXPECT_EQ(requests, 3);
}

TEST_F(PgmDialogTest, VoiceButtonsRunTheirOperationsInTheirWindows) {
  // Two 4096-byte blocks with the pattern i*3+1, written as the file to send.
  std::vector<uint8_t> voice(2 * 4096);
  for (std::size_t i = 0; i < voice.size(); ++i) voice[i] = static_cast<uint8_t>(i * 3 + 1);
  std::ofstream("in.msg", std::ios::binary)
      .write(reinterpret_cast<const char*>(voice.data()),
             static_cast<std::streamsize>(voice.size()));
  // The unit answers "recording" to two polls before the session ends.
  unit.SetRecordPolls(2);
  std::set<std::string> windows;
  // Records each window and activity text seen while pumping, to check which window each operation
  // used.
  ui.SetPumpHook([&] {
    for (const char* name : {"DATA TRANSFER PROGRESS", "VOICE OPERATIONS"}) {
      if (ui::Dialog* p = ui.FindDialog(name)) {
        windows.insert(std::string(name) + "|" + p->GetText(IDC_COM_ACTIVITY));
      }
    }
  });
  // Queued file answers are taken in order: in.msg for the voice write's open dialog, out.msg for
  // the voice read's save dialog.
  ui.QueueFile("in.msg");
  ui.QueueFile("out.msg");
  Run([&](PgmDialog& d) {
    d.UserClick(IDC_PGM_WRITE_VOICES);
    EXPECT_EQ(d.GetText(IDC_PGM_STATUS), "Voices transferred to the KVR");
    EXPECT_EQ(unit.voice(), voice);
    d.UserClick(IDC_PGM_READ_VOICES);
    EXPECT_EQ(d.GetText(IDC_PGM_STATUS), "Voice data read from the KVR");
    d.UserClick(IDC_PGM_RECORD);
    EXPECT_EQ(d.GetText(IDC_PGM_STATUS), "Recording session ended.");
    // Clear asks first: No (or Escape) leaves the unit's voices alone.
    for (int answer : {ui::IDNO, ui::IDCANCEL}) {
      ui.QueueAnswer(answer);
      d.UserClick(IDC_PGM_CLEAR);
      EXPECT_EQ(d.GetText(IDC_PGM_STATUS), "Recording session ended.");
      EXPECT_FALSE(unit.voice().empty());
    }
    ui.QueueAnswer(ui::IDYES);
    d.UserClick(IDC_PGM_CLEAR);
    EXPECT_EQ(d.GetText(IDC_PGM_STATUS), "Voice messages have been cleared.");
    EXPECT_TRUE(unit.voice().empty());
    d.UserClick(ui::IDOK);
  });
  std::ifstream in("out.msg", std::ios::binary);
  EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}), voice);
  // The temporary file used by the voice read is gone once it has been saved.
  EXPECT_FALSE(fs::exists("voice.tmp"));
  // The only questions: Clear's, with No for Enter.
  ASSERT_EQ(ui.MessageBoxes().size(), 3u);
  for (const auto& box : ui.MessageBoxes()) {
    EXPECT_EQ(box.text, "Clear every voice message in the unit? This cannot be undone.");
    EXPECT_EQ(box.buttons, ui::Buttons::YesNo);
    EXPECT_EQ(box.defaultButton, ui::DefaultButton::Second);
  }

  // The file dialogs: open over the main window (no owner here), save over the dialog.
  ASSERT_EQ(ui.FileDialogs().size(), 2u);
  for (const auto& f : ui.FileDialogs()) {
    EXPECT_EQ(f.initialName, "KVR.msg");
    EXPECT_EQ(f.filter, "Voice files (*.msg)|*.msg|");
    EXPECT_EQ(f.defaultExt, "msg");
  }
  EXPECT_FALSE(ui.FileDialogs()[0].save);
  EXPECT_TRUE(ui.FileDialogs()[1].save);
  EXPECT_TRUE(ui.FileDialogs()[1].overwritePrompt);

  EXPECT_TRUE(windows.count("DATA TRANSFER PROGRESS|Transmitting packet 2 of 2"));
  EXPECT_TRUE(windows.count("DATA TRANSFER PROGRESS|Select a file for storage"));
  EXPECT_TRUE(windows.count("VOICE OPERATIONS|The KVR is in Voice Record mode."));
  EXPECT_TRUE(windows.count("VOICE OPERATIONS|Clearing Voice Messages."));
}

TEST_F(PgmDialogTest, VoiceFileErrors) {
  // An 8000-byte file of 'x' characters, which the voice write rejects as not valid.
  std::ofstream("odd.msg", std::ios::binary) << std::string(8000, 'x');
  ::mkdir("voice.tmp", 0700);  // the temporary file cannot be created where a folder is
  ::mkdir("voice.tmp/keep", 0700);
  // odd.msg answers the first voice write and missing.msg the second; the voice read then fails on
  // voice.tmp.
  ui.QueueFile("odd.msg");
  ui.QueueFile("missing.msg");
  const PgmDialog* dialog = nullptr;
  Run([&](PgmDialog& d) {
    dialog = &d;
    d.UserClick(IDC_PGM_WRITE_VOICES);
    d.UserClick(IDC_PGM_WRITE_VOICES);
    d.UserClick(IDC_PGM_READ_VOICES);
    d.UserClick(ui::IDCANCEL);
  });
  ASSERT_EQ(ui.MessageTexts(), (std::vector<std::string>{" VOICE MESSAGE FILE IS NOT VALID ",
                                                         " CANNOT OPEN VOICE MESSAGE FILE ",
                                                         " CANNOT OPEN voice.tmp FILE "}));
  for (const auto& box : ui.MessageBoxes()) {
    EXPECT_EQ(box.caption, "File Error");
    EXPECT_EQ(box.icon, ui::Icon::Exclamation);
  }
  // The write's file errors have no owner, while the voice.tmp error is shown over the dialog.
  EXPECT_EQ(ui.MessageBoxes()[0].owner, nullptr);
  EXPECT_EQ(ui.MessageBoxes()[2].owner, dialog);
  // None of the three failures sent anything to the unit.
  EXPECT_TRUE(port.sent.empty());
}

}  // namespace
}  // namespace kvr::test
