/*
 * Tests the PLC settings dialogs and the PLC type change that the general dialog's PLC Comms
 * button starts. RunSettings opens one settings dialog on a working copy w, so stored values are
 * checked in w while gen stays untouched. RunGeneral opens the general dialog, and the settings,
 * chooser and new-type settings dialogs it leads to are served by drivers registered beforehand in
 * the order they open. Confirmation questions are answered by QueueAnswer before the run. The
 * type-change tests check the points in alm, the directories and the groups, because a change
 * rewrites point addresses at once.
 */
#include "general/plc_dialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor_test.h"
#include "general/general_dialog.h"
#include "resources/general_templates.h"

namespace kvr {
namespace {

using namespace resources;
using testing::Driver;
using testing::PointBytes;

class PlcDialogsTest : public testing::UiTest {
 protected:
  // Runs the settings dialog of `kind` on `w` with `driver`.
  int RunSettings(const char* name, General& w, Driver driver) {
    ui.OnDialogOnce(name, std::move(driver));
    // Names are compared by content. Any name other than the two Modicon templates opens the
    // Allen-Bradley dialog, which takes w's type to choose between its PLC-5 and SLC-500 captions.
    if (std::string(name) == kModiconMasterTemplateName)
      return ModiconMasterDialog(nullptr, &w).Execute();
    if (std::string(name) == kModiconSlaveTemplateName)
      return ModiconSlaveDialog(nullptr, &w).Execute();
    return ABMasterDialog(nullptr, &w, w.PlcType()).Execute();
  }
  int RunGeneral(Driver driver) {
    ui.OnDialogOnce(kGeneralTemplateName, std::move(driver));
    return GeneralDialog(nullptr).Execute();
  }
  static Driver Click(int id) {
    // A driver that only presses one button, for dialogs a test passes straight through.
    return [id](ui::Dialog& d) { d.UserClick(id); };
  }
  // The chooser: pick the type's button and press OK.
  static Driver Choose(int button) {
    return [button](ui::Dialog& d) {
      d.UserClick(button);
      d.UserClick(ui::IDOK);
    };
  }
};

TEST_F(PlcDialogsTest, FramingStoresTheBitsTheUnitExpects) {
  struct Case {
    int bitsIndex;
    int parity;
    int stop;
    uint8_t stored;
  };
  // Bits indexes 0 to 3 give 5 to 8 data bits, as the format comments show. Starting from 0x1F,
  // none of the results keeps bit 3, so the old bits must be cleared rather than added to.
  const Case cases[] = {
      {3, IDC_PLC_PARITY_NONE, IDC_PLC_STOP1, 0x73},  // 8N1
      {2, IDC_PLC_PARITY_EVEN, IDC_PLC_STOP2, 0xE2},  // 7E2
      {2, IDC_PLC_PARITY_ODD, IDC_PLC_STOP1, 0x66},   // 7O1
      {0, IDC_PLC_PARITY_ODD, IDC_PLC_STOP2, 0xE4},   // 5O2
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.stored));
    General w = gen;
    w.SetPlcFraming(0x1F);  // every format bit set, bit 3 included
    RunSettings(kModiconMasterTemplateName, w, [&](ui::Dialog& d) {
      d.UserSelect(IDC_PLC_BITS, c.bitsIndex);
      d.UserClick(c.parity);
      d.UserClick(c.stop);
      d.UserClick(ui::IDOK);
    });
    EXPECT_EQ(w.PlcFraming(), c.stored);
    // Reopening must select the same choices, which proves the stored byte reads back to them.
    RunSettings(kModiconMasterTemplateName, w, [&](ui::Dialog& d) {
      EXPECT_EQ(d.GetSelIndex(IDC_PLC_BITS), c.bitsIndex);
      EXPECT_TRUE(d.IsChecked(c.parity));
      EXPECT_TRUE(d.IsChecked(c.stop));
      d.UserClick(ui::IDCANCEL);
    });
  }
}

TEST_F(PlcDialogsTest, PollTimesStoreIn25msUnits) {
  General w = gen;
  RunSettings(kModiconMasterTemplateName, w, [](ui::Dialog& d) {
    EXPECT_EQ(d.GetText(IDC_PLC_POLL_INTERVAL), "250");  // example: 10 units
    d.UserSetText(IDC_PLC_POLL_INTERVAL, "30");
    d.UserSetText(IDC_PLC_POLL_TIMEOUT, "12345");  // only "1234" is read
    d.UserSelect(IDC_PLC_BAUD, 3);
    d.UserSelect(IDC_PLC_RETRIES, 5);
    d.UserClick(ui::IDOK);
  });
  // Times are stored in 25 msec units by integer division: 30 gives 1, and 1234 gives 49, shown
  // back as 49 x 25 = 1225.
  EXPECT_EQ(w.PollInterval(), 1);
  EXPECT_EQ(w.PollTimeout(), 49);
  EXPECT_EQ(w.PlcBaud(), 3);
  // Retries item 5 stores 9.
  EXPECT_EQ(w.Retries(), 9);
  RunSettings(kModiconMasterTemplateName, w, [](ui::Dialog& d) {
    EXPECT_EQ(d.GetText(IDC_PLC_POLL_INTERVAL), "25");
    EXPECT_EQ(d.GetText(IDC_PLC_POLL_TIMEOUT), "1225");
    EXPECT_EQ(d.GetString(IDC_PLC_RETRIES, d.GetSelIndex(IDC_PLC_RETRIES)), "9");
    d.UserClick(ui::IDCANCEL);
  });
  EXPECT_EQ(gen.PollInterval(), 10);  // nothing reaches gen from here
}

TEST_F(PlcDialogsTest, RetriesListMapsToCounts) {
  // Items map to counts that are not consecutive: item 4 stores 5 and item 5 stores 9, so a count
  // of 4 has no item.
  const int counts[] = {0, 1, 2, 3, 5, 9};
  for (int index = 0; index < 6; ++index) {
    General w = gen;
    RunSettings(kABMasterTemplateName, w, [&](ui::Dialog& d) {
      d.UserSelect(IDC_PLC_RETRIES, index);
      d.UserClick(ui::IDOK);
    });
    EXPECT_EQ(w.Retries(), counts[index]);
  }
}

TEST_F(PlcDialogsTest, InvalidPollTimesAreRefusedWithTheTypesTexts) {
  struct Case {
    const char* dialog;
    int control;
    const char* text;
    const char* message;
  };
  const char* M = kModiconMasterTemplateName;
  const char* A = kABMasterTemplateName;
  // The two dialog types word some limits differently, for instance seconds instead of msec for
  // the AB timeout maximum, and different minimum texts. Each input is therefore checked against
  // its own type's message. An empty interval reads as below 25, and twenty nines give the
  // too-large message rather than wrapping.
  const Case cases[] = {
      {M, IDC_PLC_POLL_INTERVAL, "x", "Poll Interval is not a valid number."},
      {A, IDC_PLC_POLL_INTERVAL, "", "The minimum Poll Interval is 25 msec."},
      {M, IDC_PLC_POLL_INTERVAL, "6400", "Poll Interval time cannot be greater than 6375 msec."},
      {M, IDC_PLC_POLL_INTERVAL, "99999999999999999999",
       "Poll Interval time cannot be greater than 6375 msec."},
      {M, IDC_PLC_POLL_INTERVAL, "24", "The minimum Poll Interval is 25 msec."},
      {M, IDC_PLC_POLL_TIMEOUT, "1.5", "Poll Timeout is not a valid number."},
      {M, IDC_PLC_POLL_TIMEOUT, "6376", "Poll Timeout cannot be greater than 6375 msec."},
      {A, IDC_PLC_POLL_TIMEOUT, "6376", "Poll Timeout cannot be greater than 6375 seconds."},
      {M, IDC_PLC_POLL_TIMEOUT, "10", "The minimum Poll Timeout is 25 msec."},
      {A, IDC_PLC_POLL_TIMEOUT, "10", "Poll Timeout cannot be less than 25 msec."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.dialog) + " '" + c.text + "'");
    ui.ClearRecords();
    General w = gen;
    // The type is set to match the dialog so the AB dialog shows its own texts.
    w.SetPlcType(c.dialog == A ? kSlc500Master : kModiconMaster);
    const General before = w;
    RunSettings(c.dialog, w, [&](ui::Dialog& d) {
      // These edits would pass on their own, so the Cancel below must drop them along with the
      // refused field.
      d.UserSelect(IDC_PLC_BAUD, 0);
      d.UserClick(IDC_PLC_STOP2);
      d.UserSetText(c.control, c.text);
      d.UserClick(ui::IDOK);
      ExpectError(ui, d, c.control, c.message);
      d.UserClick(ui::IDCANCEL);
    });
    // Cancel after a refused OK keeps none of the values that passed.
    EXPECT_EQ(w.raw, before.raw);
  }
}

TEST_F(PlcDialogsTest, UnlistedStoredValuesMustBeChosenOnOk) {
  General w = gen;
  // Retries 4 and baud 7 have no list item, so both lists open with nothing selected.
  w.SetRetries(4);
  w.SetPlcBaud(7);
  const General damaged = w;
  RunSettings(kModiconMasterTemplateName, w, [&](ui::Dialog& d) {
    EXPECT_EQ(d.GetSelIndex(IDC_PLC_RETRIES), -1);
    EXPECT_EQ(d.GetSelIndex(IDC_PLC_BAUD), -1);
    // Baud is checked before retries: the first OK reports only baud, and only once a baud is
    // chosen does the next OK report retries.
    d.UserClick(ui::IDOK);
    ExpectError(ui, d, IDC_PLC_BAUD, "Select the PLC Baud Rate.", false);
    d.UserSelect(IDC_PLC_BAUD, 5);
    d.UserClick(ui::IDOK);
    ExpectError(ui, d, IDC_PLC_RETRIES, "Select the number of Poll Retries.", false);
    d.UserClick(ui::IDCANCEL);
  });
  // Cancel keeps the damaged values rather than the chosen baud.
  EXPECT_EQ(w.raw, damaged.raw);
}

TEST_F(PlcDialogsTest, AllenBradleyCaptionAndErrorCheck) {
  General w = gen;
  w.SetPlcType(kPlc5Master);
  // A stored 3 shows the BCC button checked; choosing CRC stores 0 and choosing BCC stores 1.
  w.SetBccCheck(3);
  RunSettings(kABMasterTemplateName, w, [](ui::Dialog& d) {
    EXPECT_EQ(d.Caption(), "AB PLC-5 MASTER");
    EXPECT_TRUE(d.IsChecked(IDC_PLC_BCC));
    d.UserClick(IDC_PLC_CRC);
    d.UserClick(ui::IDOK);
  });
  EXPECT_EQ(w.BccCheck(), 0);
  // The type alone switches the caption between the two Allen-Bradley models.
  w.SetPlcType(kSlc500Master);
  RunSettings(kABMasterTemplateName, w, [](ui::Dialog& d) {
    EXPECT_EQ(d.Caption(), "AB SLC-500 MASTER");
    d.UserClick(IDC_PLC_BCC);
    d.UserClick(ui::IDOK);
  });
  EXPECT_EQ(w.BccCheck(), 1);
}

TEST_F(PlcDialogsTest, SlaveAddressRenumbersEveryPoint) {
  // Points 3 to 5 get register types 1, 3 and 4. After OK, the slave turns 1 into 0 and 3 into 4,
  // leaves 4 as it is, and keeps point 2 at 0.
  ModiconRegister(alm[3]).SetType(1);
  ModiconRegister(alm[4]).SetType(3);
  ModiconRegister(alm[5]).SetType(4);
  General w = gen;
  w.SetPlcType(kModiconSlave);
  RunSettings(kModiconSlaveTemplateName, w, [](ui::Dialog& d) {
    EXPECT_EQ(d.Caption(), "MODICON SLAVE");
    // The slave dialog has no retries list.
    EXPECT_FALSE(d.HasControl(IDC_PLC_RETRIES));
    d.UserSetText(IDC_PLC_SLAVE_ADDRESS, "7");
    d.UserClick(ui::IDOK);
  });
  EXPECT_EQ(w.SlaveAddress(), 7);
  // Every point's node follows the new slave address.
  for (const Alarm& a : alm) EXPECT_EQ(a.Node(), 7);
  EXPECT_EQ(ModiconRegister(alm[2]).Type(), 0);
  EXPECT_EQ(ModiconRegister(alm[3]).Type(), 0);
  EXPECT_EQ(ModiconRegister(alm[4]).Type(), 4);
  EXPECT_EQ(ModiconRegister(alm[5]).Type(), 4);
}

TEST_F(PlcDialogsTest, InvalidSlaveAddressChangesNothing) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"abc", "Slave Address is not a valid number."},
      {"256", "The Slave Address is too large, the maximum values is 255."},
      {"25600", "The Slave Address is too large, the maximum values is 255."},  // "2560"
      {"0", "The Slave Address is too small, the minimum values is 1."},
      {"", "The Slave Address is too small, the minimum values is 1."},
  };
  // The point bytes snapshot proves that a refused address rewrites no point.
  const auto points = PointBytes();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    General w = gen;
    w.SetPlcType(kModiconSlave);
    const General before = w;
    RunSettings(kModiconSlaveTemplateName, w, [&](ui::Dialog& d) {
      d.UserSetText(IDC_PLC_SLAVE_ADDRESS, c.text);
      d.UserClick(ui::IDOK);
      ExpectError(ui, d, IDC_PLC_SLAVE_ADDRESS, c.message);
      d.UserClick(ui::IDCANCEL);
    });
    EXPECT_EQ(w.raw, before.raw);
    EXPECT_EQ(PointBytes(), points);
  }
}

// ---- Type changes, started from the general settings' "PLC Comms" button.

TEST_F(PlcDialogsTest, ModiconToSlc500RebuildsTheBlankDatabase) {
  // Handlers are queued in the order the dialogs open: the Modicon settings press Change Type, the
  // chooser picks SLC-500, and the AB settings accept.
  ui.OnDialogOnce(kModiconMasterTemplateName, Click(IDC_PLC_CHANGE_TYPE));
  ui.OnDialogOnce(kChangePlcTemplateName, [](ui::Dialog& d) {
    EXPECT_TRUE(d.IsChecked(IDC_CHG_MODICON_MASTER));
    d.UserClick(IDC_CHG_SLC500);
    d.UserClick(ui::IDOK);
  });
  // Yes answers the warning that changing type rewrites the address settings.
  ui.QueueAnswer(ui::IDYES);
  std::string caption;
  ui.OnDialogOnce(kABMasterTemplateName, [&](ui::Dialog& d) {
    caption = d.Caption();
    d.UserClick(ui::IDOK);
  });
  RunGeneral([](ui::Dialog& d) {
    d.UserClick(IDC_GEN_PLC_COMMS);
    d.UserClick(ui::IDOK);
  });

  EXPECT_EQ(ui.DialogNames(),
            (std::vector<std::string>{kGeneralTemplateName, kModiconMasterTemplateName,
                                      kChangePlcTemplateName, kABMasterTemplateName}));
  EXPECT_EQ(caption, "AB SLC-500 MASTER");
  ASSERT_EQ(ui.MessageBoxes().size(), 1u);
  EXPECT_EQ(ui.MessageBoxes()[0].text,
            "Changing the PLC type will change the PLC address settings - Continue?");
  EXPECT_EQ(ui.MessageBoxes()[0].caption, "Warning");
  EXPECT_EQ(ui.MessageBoxes()[0].icon, ui::Icon::Exclamation);
  EXPECT_EQ(ui.MessageBoxes()[0].defaultButton, ui::DefaultButton::Second)
      << "Enter must not erase the points";
  // The blank database replaces the directories and groups: every directory text becomes "&" and
  // every group tag is blank.
  for (const Directory& d : dir) EXPECT_EQ(std::string(d.Text()), "&");
  for (const Group& g : group) EXPECT_EQ(g.TagText(), std::string(16, ' '));
  EXPECT_EQ(alm[4].TagText(), "POINT NO. 5     ");
  // Point 5 of the rebuilt database gets file letter B and file 10.
  EXPECT_EQ(PlcAddressBytes(alm[4]).Letter(), 'B');
  EXPECT_EQ(AbAddress(alm[4]).File(), 10);
  // The operator's general settings are stored with the new type.
  EXPECT_EQ(gen.PlcType(), kSlc500Master);
  // The access code shown in the open general settings, 916, survives the rebuild.
  EXPECT_EQ(gen.AccessCodeText(), "916");
  EXPECT_TRUE(DatabaseChanged);
}

TEST_F(PlcDialogsTest, DiscardingAfterARebuildKeepsTheBlankGeneralSettings) {
  ui.OnDialogOnce(kModiconMasterTemplateName, Click(IDC_PLC_CHANGE_TYPE));
  ui.OnDialogOnce(kChangePlcTemplateName, Choose(IDC_CHG_PLC5));
  ui.QueueAnswer(ui::IDYES);
  ui.OnDialogOnce(kABMasterTemplateName, Click(ui::IDOK));
  // True discards the general edits on Cancel.
  AnswerWarning(true);
  RunGeneral([](ui::Dialog& d) {
    d.UserClick(IDC_GEN_PLC_COMMS);
    d.UserClick(ui::IDCANCEL);
  });
  // The discard reverts to the rebuilt blank settings, not to the ones before the change.
  EXPECT_EQ(gen.PlcType(), kPlc5Master);
  EXPECT_EQ(gen.SlaveAddress(), 4);     // the blank PLC-5 database's
  EXPECT_EQ(gen.AccessCodeText(), "");  // the blank database has none
}

TEST_F(PlcDialogsTest, NoToTheTypeQuestionChangesNothing) {
  const auto points = PointBytes();
  ui.OnDialogOnce(kModiconMasterTemplateName, [](ui::Dialog& d) {
    d.UserClick(IDC_PLC_CHANGE_TYPE);
    EXPECT_FALSE(d.Ended());  // same type: the settings stay open
    d.UserClick(ui::IDCANCEL);
  });
  ui.OnDialogOnce(kChangePlcTemplateName, [](ui::Dialog& d) {
    d.UserClick(IDC_CHG_SLC500);
    d.UserClick(ui::IDOK);
    EXPECT_FALSE(d.Ended());
    d.UserClick(ui::IDCANCEL);
  });
  // This No answers the question raised by the chooser's OK; the chooser then stays open and is
  // cancelled.
  ui.QueueAnswer(ui::IDNO);
  RunGeneral([](ui::Dialog& d) {
    d.UserClick(IDC_GEN_PLC_COMMS);
    d.UserClick(ui::IDOK);
  });
  EXPECT_EQ(gen.PlcType(), kModiconMaster);
  // The points keep every byte, and nothing counts as changed.
  EXPECT_EQ(PointBytes(), points);
  EXPECT_FALSE(DatabaseChanged);
}

TEST_F(PlcDialogsTest, AllenBradleyToModiconConvertsRegisterTypes) {
  // After CreateData, PLC Comms opens the AB settings, whose Change Type starts the conversion.
  CreateData{kPlc5Example};
  alm[10].SetType(kPointTotalizer);
  alm[11].SetType(kPointCommWatch);
  alm[12].SetType(kPointUnused);
  // A copy of the unused point checks that the conversion skips it byte for byte.
  const Alarm unused = alm[12];
  ui.OnDialogOnce(kABMasterTemplateName, Click(IDC_PLC_CHANGE_TYPE));
  ui.OnDialogOnce(kChangePlcTemplateName, Choose(IDC_CHG_MODICON_MASTER));
  ui.QueueAnswer(ui::IDYES);
  ui.OnDialogOnce(kModiconMasterTemplateName, Click(ui::IDOK));
  RunGeneral([](ui::Dialog& d) {
    d.UserClick(IDC_GEN_PLC_COMMS);
    d.UserClick(ui::IDOK);
  });
  // Analog, totalizer and comm watch points all become register type 3, and digital ones become 0.
  EXPECT_EQ(ModiconRegister(alm[4]).Type(), 3);   // analog
  EXPECT_EQ(ModiconRegister(alm[10]).Type(), 3);  // totalizer
  EXPECT_EQ(ModiconRegister(alm[11]).Type(), 3);  // comm watch
  EXPECT_EQ(ModiconRegister(alm[2]).Type(), 0);   // digital
  EXPECT_EQ(alm[12].raw, unused.raw);
  EXPECT_EQ(gen.PlcType(), kModiconMaster);
}

// The points are converted at once; discarding the general settings afterwards keeps the PLC
// type that the points now follow.
TEST_F(PlcDialogsTest, DiscardAfterATypeChangeKeepsTypeAndPointsInStep) {
  CreateData{kPlc5Example};
  // Only the PLC type may differ from the settings before the run: the discard reverts every other
  // byte, while the type stays with the converted points.
  const General before = gen;
  ui.OnDialogOnce(kABMasterTemplateName, Click(IDC_PLC_CHANGE_TYPE));
  ui.OnDialogOnce(kChangePlcTemplateName, Choose(IDC_CHG_MODICON_MASTER));
  ui.QueueAnswer(ui::IDYES);
  ui.OnDialogOnce(kModiconMasterTemplateName, Click(ui::IDOK));
  AnswerWarning(true);
  RunGeneral([](ui::Dialog& d) {
    d.UserClick(IDC_GEN_PLC_COMMS);
    d.UserClick(ui::IDCANCEL);
  });
  EXPECT_EQ(ModiconRegister(alm[4]).Type(), 3);
  EXPECT_EQ(gen.PlcType(), kModiconMaster);
  General expected = before;
  expected.SetPlcType(kModiconMaster);
  EXPECT_EQ(gen.raw, expected.raw);
}

TEST_F(PlcDialogsTest, ModiconSlaveNumbersRegistersByPoint) {
  // Every element is first set to 500 so the renumbering is visible.
  for (Alarm& a : alm) PlcAddressBytes(a).SetElement(500);
  std::string shownAddress;
  ui.OnDialogOnce(kModiconMasterTemplateName, Click(IDC_PLC_CHANGE_TYPE));
  ui.OnDialogOnce(kChangePlcTemplateName, Choose(IDC_CHG_MODICON_SLAVE));
  ui.QueueAnswer(ui::IDYES);
  ui.OnDialogOnce(kModiconSlaveTemplateName, [&](ui::Dialog& d) {
    shownAddress = d.GetText(IDC_PLC_SLAVE_ADDRESS);
    d.UserClick(ui::IDOK);
  });
  RunGeneral([](ui::Dialog& d) {
    d.UserClick(IDC_GEN_PLC_COMMS);
    d.UserClick(ui::IDOK);
  });
  EXPECT_EQ(shownAddress, "1");
  for (std::size_t i = 0; i < kAlarmCount; ++i) {
    // A Modicon slave numbers each point's element by its index and sets its node to the new slave
    // address, 1.
    EXPECT_EQ(PlcAddressBytes(alm[i]).Element(), i);
    EXPECT_EQ(alm[i].Node(), 1);
  }
  EXPECT_EQ(ModiconRegister(alm[4]).Type(), 4);  // input register 3 served as holding register 4
  EXPECT_EQ(gen.PlcType(), kModiconSlave);
  EXPECT_EQ(gen.SlaveAddress(), 1);
}

// Rewritten points are unsaved changes even when the general settings end up the same.
TEST_F(PlcDialogsTest, RewrittenPointsMarkTheDatabaseChanged) {
  // The stored address 9 differs from the points' nodes, so the slave dialog's OK rewrites them
  // even though the general settings end as they began.
  gen.SetPlcType(kModiconSlave);
  gen.SetSlaveAddress(9);
  ui.OnDialogOnce(kModiconSlaveTemplateName, Click(ui::IDOK));  // nodes 1 -> 9
  RunGeneral([](ui::Dialog& d) {
    d.UserClick(IDC_GEN_PLC_COMMS);
    d.UserClick(ui::IDOK);
  });
  EXPECT_EQ(alm[7].Node(), 9);
  EXPECT_TRUE(DatabaseChanged);
}

// A type no settings dialog knows (a damaged file) opens the chooser so it can be repaired, and
// the general settings are not accepted with it.
TEST_F(PlcDialogsTest, DamagedTypeIsRepairedThroughTheChooser) {
  // Type 3 matches no settings dialog.
  gen.SetPlcType(3);
  RunGeneral([&](ui::Dialog& d) {
    d.UserClick(ui::IDOK);
    ExpectError(ui, d, IDC_GEN_PLC_COMMS,
                "The PLC type is not valid. Press PLC Comms to choose the PLC type.", false);
    // The refused OK is followed by Cancel, and the damaged type remains.
    d.UserClick(ui::IDCANCEL);
  });
  EXPECT_EQ(gen.PlcType(), 3);

  ui.ClearRecords();
  // With no known type, PLC Comms opens the chooser with no type checked, and OK without a choice
  // is refused.
  ui.OnDialogOnce(kChangePlcTemplateName, [&](ui::Dialog& d) {
    for (int id : {IDC_CHG_MODICON_MASTER, IDC_CHG_MODICON_SLAVE, IDC_CHG_SLC500, IDC_CHG_PLC5})
      EXPECT_FALSE(d.IsChecked(id));
    d.UserClick(ui::IDOK);
    ExpectError(ui, d, IDC_CHG_MODICON_MASTER, "Select a PLC type.", false);
    d.UserClick(IDC_CHG_MODICON_MASTER);
    d.UserClick(ui::IDOK);
  });
  ui.QueueAnswer(ui::IDYES);
  ui.OnDialogOnce(kModiconMasterTemplateName, Click(ui::IDOK));
  RunGeneral([](ui::Dialog& d) {
    d.UserClick(IDC_GEN_PLC_COMMS);
    d.UserClick(ui::IDOK);
  });
  EXPECT_EQ(gen.PlcType(), kModiconMaster);
}

}  // namespace
}  // namespace kvr
