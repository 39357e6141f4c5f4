/*
 * Runs the record and clear exchanges as step machines. Each Advance call does one step's work
 * (sending, waiting, pausing or showing text) and then moves step_ on until kOver. Record sends
 * its command and then polls with the link check, toggling the status text on each good poll,
 * until the session gives up its retries. Clear reports success once the command is accepted, then
 * shows two texts, each followed by a pause.
 */
#include "link/voice_commands.h"

#include "database/database.h"

namespace kvr::link {

// ---------------------------------------------------------------------------------------------
// Record

int RecordOperation::DesignNumber() const {
  // The table must hold one entry per Step, in enum order; for example kWaitPoll (index 4) gives
  // 13 and kOver gives 100.
  static constexpr int kNumbers[] = {7, 8, 11, 12, 13, 100};
  return kNumbers[static_cast<int>(step_)];
}

void RecordOperation::Advance() {
  LinkUi& ui = session_.ui();
  switch (step_) {
    case Step::kSendCommand:
      session_.SendCommand(kRecordVoices);
      step_ = Step::kWaitCommand;
      break;
    case Step::kWaitCommand:
      if (CommandAccepted(session_, kRecordVoices, step_, text::kCommandNotAccepted)) {
        ui.SetActivity(text::kRecordMode);
        ui.SetStatus(text::kRecording);
        // The flag starts at 1, so the first good poll turns it to 0 and blanks the status.
        UniversalFlag = 1;
        session_.Pause(timing::kShort);
        step_ = Step::kStartPolls;
      }
      break;
    case Step::kStartPolls:
      // The polls get their own retry count, separate from the one spent waiting for the command.
      session_.ResetRetries();
      step_ = Step::kSendPoll;
      break;
    case Step::kSendPoll:
      session_.SendCommand(kLinkCheck);
      step_ = Step::kWaitPoll;
      break;
    case Step::kWaitPoll:
      AwaitPoll();
      break;
    case Step::kOver:
      break;
  }
}

void RecordOperation::AwaitPoll() {
  LinkUi& ui = session_.ui();
  if (session_.WaitResponse(kRecording)) {
    // Still recording: the word blinks. Good polls do not reset the count of bad ones.
    UniversalFlag = !UniversalFlag;
    ui.SetStatus(UniversalFlag ? text::kRecording : "");
    session_.Pause(timing::kRecordPoll);
    step_ = Step::kSendPoll;
  } else if (!session_.GiveUp()) {
    step_ = Step::kSendPoll;
  } else {
    ui.SetStatus(text::kSessionEnded);
    session_.SetStatusLine(text::kSessionEnded);
    // A unit that stops answering has ended its session; a device that went away has not.
    SetResult(session_.deviceGone() ? Outcome::DeviceGone : Outcome::Success, text::kSessionEnded);
    step_ = Step::kOver;
  }
}

// ---------------------------------------------------------------------------------------------
// Clear

int ClearOperation::DesignNumber() const {
  // The table holds one entry per Step in enum order; kClearResult (index 5) gives 14.
  static constexpr int kNumbers[] = {7, 8, 11, 12, 13, 14, 100};
  return kNumbers[static_cast<int>(step_)];
}

void ClearOperation::Advance() {
  LinkUi& ui = session_.ui();
  switch (step_) {
    case Step::kSendCommand:
      session_.SendCommand(kClearVoices);
      step_ = Step::kWaitCommand;
      break;
    case Step::kWaitCommand:
      if (CommandAccepted(session_, kClearVoices, step_, text::kCommandNotAccepted)) {
        // The unit has taken the command: its voices are gone, whatever happens next.
        SetResult(Outcome::Success, text::kVoicesCleared);
        session_.Pause(timing::kShort);
        step_ = Step::kStartClear;
      }
      break;
    case Step::kStartClear:
      session_.ResetRetries();
      step_ = Step::kClearing;
      break;
    case Step::kClearing:
      ui.SetActivity(text::kClearingVoices);
      ui.SetStatus("");
      session_.Pause(timing::kClearing);
      step_ = Step::kCleared;
      break;
    case Step::kCleared:
      ui.SetActivity(text::kDone);
      session_.Pause(timing::kClearDone);
      step_ = Step::kClearResult;
      break;
    case Step::kClearResult:
      session_.SetStatusLine(text::kVoicesCleared);
      step_ = Step::kOver;
      break;
    case Step::kOver:
      break;
  }
}

}  // namespace kvr::link
