// The progress windows on screen: their size stays put whatever their lines say.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <QApplication>
#include <QWidget>
#include <string>
#include <vector>

#include "link/link_engine.h"
#include "link/pgm_dialog.h"
#include "platform/qt/qt_backend.h"
#include "qt_dialog_checks.h"
#include "resources/link_templates.h"

namespace kvr {
namespace {

using namespace resources;
using namespace link::text;

// Every line the link shows in a progress window, at its longest (numbers at their widest).
std::vector<std::string> ProgressTexts() {
  const std::string notAcknowledged = kNotAcknowledged;
  return {"",
          kHighLink,
          kLowLink,
          std::string(kNoResponse) + "3",
          kCommFailure,
          notAcknowledged + kSecondTime,
          notAcknowledged + kThirdTime,
          kWriteFailed,
          kWritten,
          kSuccess,
          kReadDone,
          kReadFailedActivity,
          std::string(kPacketFailed) + "1000",
          kLowReadFailed,
          "Transmitting packet 1000 of 1000",
          "Waiting for packet 1000 - second try.",
          "Receiving packet 1000",
          "Received packet 1000",
          "Receiving data - second try.",
          "Comm error - data message short by 10962 characters.",
          " - data message short by 10962 characters.",
          " - checksum error in received data.",
          "Checksum error in received data.",
          "100% complete.",
          "Failure! Voice data did NOT transfer to the KVR",
          kVoiceNeedsHighSpeed,
          kVoicesWritten,
          kVoiceReadDone,
          kVoiceReadFailed,
          kNotEnoughVoice,
          kSelectFile,
          kRecordMode,
          kRecording,
          kSessionEnded,
          kClearingVoices,
          kDone,
          kVoicesCleared};
}

template <class ProgressWindow>
void ExpectFixedSize() {
  ProgressWindow window(nullptr);
  window.Create();
  auto* widget = static_cast<QWidget*>(window.NativeHandle());
  ASSERT_NE(widget, nullptr);
  QApplication::processEvents();
  const QSize size = widget->size();
  for (const std::string& text : ProgressTexts()) {
    for (int id : {IDC_COM_ACTIVITY, IDC_COM_STATUS}) {
      window.SetText(id, text);
      QApplication::processEvents();
      EXPECT_EQ(widget->width(), size.width()) << text;
      EXPECT_EQ(widget->height(), size.height()) << text;
      window.SetText(id, "");
    }
  }
  window.Destroy();
}

TEST(ProgressWindow, KeepsItsSizeWhateverItsLinesSay) {
  ExpectFixedSize<ComDialog>();
  ExpectFixedSize<VoiceComDialog>();
}

// The programming dialog shows every control whole, its voice buttons live. With
// KVR_SCREENSHOT_DIR set, saves a picture of it.
TEST(ProgrammingDialog, ShowsEveryControlWithTheVoiceButtonsLive) {
  testing::WhenModal([](QWidget* w) {
    testing::ExpectLaidOut(w, PgmTemplate());
    for (int id : {IDC_PGM_RECORD, IDC_PGM_READ_VOICES, IDC_PGM_CLEAR, IDC_PGM_WRITE_VOICES}) {
      auto* button = w->findChild<QWidget*>(QString("ctl%1").arg(id));
      ASSERT_NE(button, nullptr) << id;
      EXPECT_TRUE(button->isEnabled()) << id;
    }
    testing::SaveScreenshot(w, "programming-dialog.png");
  });
  PgmDialog(nullptr).Execute();
}

}  // namespace
}  // namespace kvr

// One QApplication with the Qt backend installed, for every test.
int main(int argc, char** argv) {
  // Listing and running the tests never needs a display.
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::testing::InitGoogleTest(&argc, argv);
  kvr::qtui::QtBackend backend(argc, argv);
  return RUN_ALL_TESTS();
}
