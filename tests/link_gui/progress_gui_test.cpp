// The progress windows on screen: their size stays put whatever their lines say.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <string>
#include <vector>

#include "link/link_engine.h"
#include "link/pgm_dialog.h"
#include "platform/qt/dialog_peer.h"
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

// A voice write: the progress window belongs to the programming dialog (the window manager keeps
// it above the dialog, a message box in between too) and has no window buttons that would do
// nothing. With KVR_SCREENSHOT_DIR set, saves the screen's picture of the two.
TEST(ProgrammingDialog, VoiceWriteProgressOverTheDialog) {
  testing::WhenModal([](QWidget* w) {
    auto* dialog = dynamic_cast<PgmDialog*>(static_cast<qtui::TemplateDialog*>(w)->Model());
    ASSERT_NE(dialog, nullptr);
    // What the dialog opens for a voice write, with the lines the write shows.
    VoiceComDialog voices(dialog);
    voices.Create();
    voices.SetText(IDC_COM_ACTIVITY, "Transmitting packet 7 of 24");
    voices.SetText(IDC_COM_STATUS, "Writing voice messages to the KVR.");
    dialog->SetText(IDC_PGM_STATUS, "Writing voices from site.msg");
    auto* progress = static_cast<QWidget*>(voices.NativeHandle());
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->parentWidget(), w);
    EXPECT_EQ(progress->windowType(), Qt::Dialog);
    for (Qt::WindowType button : {Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint,
                                  Qt::WindowMaximizeButtonHint, Qt::WindowContextHelpButtonHint})
      EXPECT_FALSE(progress->windowFlags() & button) << button;
    // Below and to the right of the dialog's top-left corner, as a window manager would cascade.
    progress->move(w->pos() + QPoint(w->width() / 3, w->height() / 2));
    QApplication::processEvents();
    const QDir dir(qEnvironmentVariable("KVR_SCREENSHOT_DIR"));
    if (!qEnvironmentVariable("KVR_SCREENSHOT_DIR").isEmpty()) {
      // The screen's picture of both, each outlined (the offscreen screen draws no window frames).
      const QRect both = w->frameGeometry().united(progress->frameGeometry());
      QPixmap shot = w->screen()->grabWindow(0, both.x(), both.y(), both.width(), both.height());
      QPainter painter(&shot);
      painter.setPen(Qt::darkGray);
      for (QWidget* window : {w, progress})
        painter.drawRect(
            window->frameGeometry().translated(-both.topLeft()).adjusted(0, 0, -1, -1));
      painter.end();
      shot.save(dir.filePath("voice-write-progress.png"));
    }
    voices.Destroy();
  });
  PgmDialog(nullptr).Execute();
}

// Clear asks before it erases the unit's recordings, and Enter answers No: nothing is sent.
TEST(ProgrammingDialog, ClearVoicesAsksFirstAndEnterKeepsThem) {
  bool asked = false;
  testing::WhenModal([&](QWidget* w) {
    auto* dialog = dynamic_cast<PgmDialog*>(static_cast<qtui::TemplateDialog*>(w)->Model());
    ASSERT_NE(dialog, nullptr);
    auto* clear = w->findChild<QAbstractButton*>(QString("ctl%1").arg(IDC_PGM_CLEAR));
    ASSERT_NE(clear, nullptr);
    QTimer::singleShot(50, [&asked] {  // once the question is up
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      asked = true;
      EXPECT_EQ(box->text().toStdString(),
                "Clear every voice message in the unit? This cannot be undone.");
      box->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(box));
      QWidget* focus = QApplication::focusWidget();
      QTest::keyClick(focus ? focus : box, Qt::Key_Return);
    });
    clear->click();  // the question runs its own loop in here
    EXPECT_TRUE(asked);
    EXPECT_EQ(dialog->voiceProgress(), nullptr) << "no voice operation started";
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
