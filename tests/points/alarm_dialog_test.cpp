// The point editors on the headless backend: captions, what each shows, the type change, the
// refusals with their focus, and Cancel leaving the record as it was.
#include "points/alarm_dialog.h"

#include <gtest/gtest.h>

#include "database/database.h"
#include "database/plc_address.h"
#include "editor_test.h"
#include "resources/points_templates.h"

namespace kvr {
namespace {

using namespace resources;
using testing::Driver;

// The confirmation asked when the type list is changed, answered with the queued IDYES or IDNO.
constexpr const char* kEraseQuestion = "Data for this point will be erased - Continue?";

// Run queues the driver for one opening of the named template, then builds dialog D with no parent
// and returns Execute's result. The index is zero-based, and captions show it plus one.
class AlarmDialogTest : public testing::UiTest {
 protected:
  template <class D>
  int Run(const char* templateName, std::size_t index, Alarm* point, Driver driver) {
    ui.OnDialogOnce(templateName, std::move(driver));
    return D(nullptr, index, point).Execute();
  }
};

// The same record is passed to every editor, so the point number in each caption follows the index
// and the type follows the dialog class.
TEST_F(AlarmDialogTest, CaptionsNameThePointAndItsType) {
  Alarm p = alm[4];
  auto expectCaption = [](const char* caption) {
    return [caption](ui::Dialog& d) {
      EXPECT_EQ(d.Caption(), caption);
      d.UserClick(ui::IDCANCEL);
    };
  };
  EXPECT_EQ(Run<AnalogDialog>(kAnalogTemplateName, 4, &p, expectCaption("POINT 5 - ANALOG")),
            ui::IDCANCEL);
  EXPECT_EQ(Run<DigitalDialog>(kDigitalTemplateName, 9, &p, expectCaption("POINT 10 - DIGITAL")),
            ui::IDCANCEL);
  EXPECT_EQ(Run<CommWatchDialog>(kCommWatchTemplateName, 109, &p,
                                 expectCaption("POINT 110 - COMM WATCH")),
            ui::IDCANCEL);
  EXPECT_EQ(Run<TotalDialog>(kTotalTemplateName, 2, &p, expectCaption("POINT 3 - TOTALIZER")),
            ui::IDCANCEL);
  // An internal point has no node or address to edit, so both fields read "Internal" and the node
  // field is read-only.
  Run<InternalDialog>(kInternalTemplateName, 0, &p, [](ui::Dialog& d) {
    EXPECT_EQ(d.Caption(), "POINT 1 - INTERNAL");
    EXPECT_EQ(d.GetText(IDC_PT_NODE), "Internal");
    EXPECT_EQ(d.GetText(IDC_PT_ADDRESS), "Internal");
    EXPECT_TRUE(d.State(IDC_PT_NODE).readOnly);
    d.UserClick(ui::IDCANCEL);
  });
}

// The labels and whether the fields may be edited depend on the PLC type set on gen before each
// run. As a Modicon slave both fields are read-only, and a PLC-5 master relabels them as a node
// and a logical address.
TEST_F(AlarmDialogTest, LabelsFollowThePlcType) {
  Alarm p = alm[3];
  Run<DigitalDialog>(kDigitalTemplateName, 3, &p, [](ui::Dialog& d) {
    EXPECT_EQ(d.GetText(IDC_PT_NODE_LABEL), "PLC Address");
    EXPECT_EQ(d.GetText(IDC_PT_ADDRESS_LABEL), "PLC Register");
    EXPECT_FALSE(d.State(IDC_PT_ADDRESS).readOnly);
    d.UserClick(ui::IDCANCEL);
  });
  gen.SetPlcType(kModiconSlave);
  Run<DigitalDialog>(kDigitalTemplateName, 3, &p, [](ui::Dialog& d) {
    EXPECT_TRUE(d.State(IDC_PT_NODE).readOnly);
    EXPECT_TRUE(d.State(IDC_PT_ADDRESS).readOnly);
    d.UserClick(ui::IDCANCEL);
  });
  gen.SetPlcType(kPlc5Master);
  Run<DigitalDialog>(kDigitalTemplateName, 3, &p, [](ui::Dialog& d) {
    EXPECT_EQ(d.GetText(IDC_PT_NODE_LABEL), "Node Number");
    EXPECT_EQ(d.GetText(IDC_PT_ADDRESS_LABEL), "Logical Address");
    d.UserClick(ui::IDCANCEL);
  });
}

// A refused OK points at the field with its text selected; a Cancel afterwards leaves the
// working record byte for byte as it was, although earlier fields had passed their checks.
TEST_F(AlarmDialogTest, RefusalFocusesTheFieldAndCancelKeepsTheRecord) {
  // The name and latched changes pass their checks first. 256 is refused against the 255 maximum,
  // and after that is corrected, 30001 is refused as the wrong register type for a digital point.
  // Comparing raw bytes proves that neither the refusals nor the Cancel stored part of the form.
  Alarm p = alm[3];
  const Alarm before = p;
  const int result = Run<DigitalDialog>(kDigitalTemplateName, 3, &p, [&](ui::Dialog& d) {
    d.UserSetText(IDC_PT_NAME, "CHANGED NAME");
    d.UserClick(IDC_PT_LATCHED);
    d.UserSetText(IDC_PT_NODE, "256");
    d.UserClick(ui::IDOK);
    ExpectError(ui, d, IDC_PT_NODE, "The PLC Address is too large - The maximum is 255.");
    d.UserSetText(IDC_PT_NODE, "1");
    d.UserSetText(IDC_PT_ADDRESS, "30001");
    d.UserClick(ui::IDOK);
    ExpectError(ui, d, IDC_PT_ADDRESS, "Incorrect register type for a Digital input.");
    d.UserClick(ui::IDCANCEL);
  });
  EXPECT_EQ(result, ui::IDCANCEL);
  EXPECT_EQ(p.raw, before.raw);
}

// The name is stored padded to 16 characters, group entry 7 becomes mask bit 7 (0x80), and 10002
// gives register type 1 with element 1. The database bytes and DatabaseChanged stay as they were.
TEST_F(AlarmDialogTest, OkStoresIntoTheWorkingRecordOnly) {
  Alarm p = alm[3];
  const auto points = testing::PointBytes();
  const int result = Run<DigitalDialog>(kDigitalTemplateName, 3, &p, [](ui::Dialog& d) {
    d.UserSetText(IDC_PT_NAME, "NEW NAME");
    d.UserSelect(IDC_PT_GROUP, 7);
    d.UserSetText(IDC_PT_ADDRESS, "10002");
    d.UserClick(ui::IDOK);
  });
  EXPECT_EQ(result, ui::IDOK);
  EXPECT_EQ(p.TagText(), "NEW NAME        ");
  EXPECT_EQ(p.GroupMask(), 0x80);
  EXPECT_EQ(ModiconRegister(p).Type(), 1);
  EXPECT_EQ(PlcAddressBytes(p).Element(), 1);
  EXPECT_EQ(testing::PointBytes(), points) << "the editor writes only the caller's copy";
  EXPECT_FALSE(DatabaseChanged);
}

TEST_F(AlarmDialogTest, SlcRemoteControlRefusalFocusesTheCheckBox) {
  CreateData{kSlc500Example};
  Alarm p = alm[3];
  p.SetType(kPointDigital);
  Run<DigitalDialog>(kDigitalTemplateName, 3, &p, [&](ui::Dialog& d) {
    d.UserSetText(IDC_PT_ADDRESS, "I:1/3");
    // Clicks only when the box is unchecked, so it ends up checked whatever the record held.
    if (!d.IsChecked(IDC_PT_REMOTE)) d.UserClick(IDC_PT_REMOTE);
    d.UserClick(ui::IDOK);
    ExpectError(ui, d, IDC_PT_REMOTE, "Remote Control not allowed with type I or O.", false);
    d.UserClick(ui::IDCANCEL);
  });
}

// No keeps the record and puts the list back; Yes hands back the new type's defaults with the
// name, tag and node kept, without checking the (bad) fields typed meanwhile.
TEST_F(AlarmDialogTest, TypeChange) {
  // With No, the type list returns to entry 0 (digital) and the dialog stays open. Cancel then
  // leaves the record as it was.
  Alarm p = alm[3];
  ASSERT_EQ(p.Type(), kPointDigital);
  const Alarm before = p;
  ui.QueueAnswer(ui::IDNO);
  Run<DigitalDialog>(kDigitalTemplateName, 3, &p, [&](ui::Dialog& d) {
    d.UserSelect(IDC_PT_TYPE, 3);
    EXPECT_EQ(d.GetSelIndex(IDC_PT_TYPE), 0);
    EXPECT_FALSE(d.Ended());
    d.UserClick(ui::IDCANCEL);
  });
  ASSERT_EQ(ui.MessageBoxes().size(), 1u);
  const auto& box = ui.MessageBoxes()[0];
  EXPECT_EQ(box.text, kEraseQuestion);
  EXPECT_EQ(box.caption, "Query");
  EXPECT_EQ(box.icon, ui::Icon::Question);
  EXPECT_EQ(box.buttons, ui::Buttons::YesNo);
  EXPECT_EQ(box.defaultButton, ui::DefaultButton::Second);
  EXPECT_EQ(p.raw, before.raw);

  // Cleared so that the second run's message list holds only its own question.
  ui.ClearRecords();
  ui.QueueAnswer(ui::IDYES);
  // With Yes, the dialog ends at once with kTypeChanged, without OK, so the 20-character name is
  // never checked. Entry 3 gives a comm-watch point with its defaults.
  const int result = Run<DigitalDialog>(kDigitalTemplateName, 3, &p, [](ui::Dialog& d) {
    d.UserSetText(IDC_PT_NAME, std::string(20, 'X'));
    d.UserSelect(IDC_PT_TYPE, 3);
  });
  EXPECT_EQ(result, AlarmDialog::kTypeChanged);
  EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{kEraseQuestion});
  EXPECT_EQ(p.Type(), kPointCommWatch);
  EXPECT_EQ(p.HighSetBinary(), 1000);
  EXPECT_EQ(p.Off(), 1);
  EXPECT_EQ(p.TagText(), before.TagText());
  EXPECT_EQ(p.DtmfTagText(), before.DtmfTagText());
  EXPECT_EQ(p.Node(), before.Node());
}

// EditPoint reopens the editor of the new type until the type stays.
TEST_F(AlarmDialogTest, EditPointFollowsTheTypeChange) {
  // EditPoint sees kTypeChanged from the digital editor (entry 1 becomes analog) and opens the
  // analog editor on the same index. OK there ends the loop, and 40001 gives register type 4.
  Alarm p = alm[3];
  ui.QueueAnswer(ui::IDYES);
  ui.OnDialogOnce(kDigitalTemplateName, [](ui::Dialog& d) { d.UserSelect(IDC_PT_TYPE, 1); });
  ui.OnDialogOnce(kAnalogTemplateName, [](ui::Dialog& d) {
    EXPECT_EQ(d.Caption(), "POINT 4 - ANALOG");
    EXPECT_EQ(d.GetText(IDC_PT_UNITS_LINE), "Units: None");
    d.UserSetText(IDC_PT_ADDRESS, "40001");
    d.UserClick(ui::IDOK);
  });
  EXPECT_EQ(EditPoint(nullptr, 3, &p), ui::IDOK);
  EXPECT_EQ(p.Type(), kPointAnalog);
  EXPECT_EQ(ModiconRegister(p).Type(), 4);
}

// A type change gives the point its type's default file whole: an analog point on N300:5 of a
// PLC-5 turned digital shows B10:5, not a file made of 300's high byte and 10.
TEST_F(AlarmDialogTest, TypeChangeShowsTheDefaultFileWhole) {
  // File 300 is 0x012C. Mixing its high byte 1 with the digital default 10 would show file 266.
  // Only the "B10:5/" prefix is compared.
  gen.SetPlcType(kPlc5Master);
  Alarm p = alm[4];
  p.SetType(kPointAnalog);
  ASSERT_TRUE(ParsePlcAddress("N300:5", kPointAnalog, false, kPlc5Master, p));
  ui.QueueAnswer(ui::IDYES);
  ui.OnDialogOnce(kAnalogTemplateName, [](ui::Dialog& d) {
    EXPECT_EQ(d.GetText(IDC_PT_ADDRESS), "N300:5");
    d.UserSelect(IDC_PT_TYPE, 0);
  });
  std::string shown;
  ui.OnDialogOnce(kDigitalTemplateName, [&](ui::Dialog& d) {
    shown = d.GetText(IDC_PT_ADDRESS);
    d.UserClick(ui::IDCANCEL);
  });
  EditPoint(nullptr, 4, &p);
  EXPECT_EQ(shown.substr(0, 6), "B10:5/");
}

// Cancel in the editor a confirmed type change reopened, after one change or several, leaves the
// point byte for byte as it was before the first editor opened.
TEST_F(AlarmDialogTest, CancelAfterATypeChangeKeepsThePointAsItWas) {
  // With two changes the point goes digital, then analog (entry 1), then totalizer (entry 2), and
  // Cancel comes in the last editor. The raw bytes must match the record from before the first
  // editor opened.
  for (int changes : {1, 2}) {
    SCOPED_TRACE(changes);
    Alarm p = alm[3];
    const Alarm before = p;
    ui.QueueAnswer(ui::IDYES);
    ui.OnDialogOnce(kDigitalTemplateName, [](ui::Dialog& d) { d.UserSelect(IDC_PT_TYPE, 1); });
    if (changes == 2) {
      ui.QueueAnswer(ui::IDYES);
      ui.OnDialogOnce(kAnalogTemplateName, [](ui::Dialog& d) { d.UserSelect(IDC_PT_TYPE, 2); });
    }
    ui.OnDialogOnce(changes == 2 ? kTotalTemplateName : kAnalogTemplateName,
                    [](ui::Dialog& d) { d.UserClick(ui::IDCANCEL); });
    EXPECT_EQ(EditPoint(nullptr, 3, &p), ui::IDCANCEL);
    EXPECT_EQ(p.raw, before.raw);
  }
}

// Clicking the units button opens the queued units dialog, and prefix 5, units 8 and suffix 3 read
// back as the line shown. The Cancel run comes first and leaves raw untouched, so the final
// UnitsOf check shows what the OK run stored.
TEST_F(AlarmDialogTest, UnitsAreKeptOnlyWithThePoint) {
  Alarm p = alm[5];
  p.SetType(kPointTotalizer);
  ModiconRegister(p).SetType(4);
  const Alarm before = p;
  for (bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    ui.OnDialogOnce(kUnitTemplateName, [](ui::Dialog& u) {
      u.UserSelect(IDC_UNIT_PREFIX, 5);
      u.UserSelect(IDC_UNIT_UNITS, 8);
      u.UserSelect(IDC_UNIT_SUFFIX, 3);
      u.UserClick(ui::IDOK);
    });
    Run<TotalDialog>(kTotalTemplateName, 5, &p, [ok](ui::Dialog& d) {
      d.UserClick(IDC_PT_TOTAL_UNITS);
      EXPECT_EQ(d.GetText(IDC_PT_UNITS_LINE), "Units: Kilo Gallons per Minute ");
      d.UserClick(ok ? ui::IDOK : ui::IDCANCEL);
    });
    if (!ok) {
      EXPECT_EQ(p.raw, before.raw);
    }
  }
  EXPECT_EQ(UnitsOf(p), (SpokenUnits{5, 8, 3}));
}

}  // namespace
}  // namespace kvr
