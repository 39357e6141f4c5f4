// The link set-up handshake that starts every operation and the closing steps that end it.
//
// High speed: 0x88 is sent, a lost reply resends it once silently, then the reply is awaited
// twice more without resending; after that the line drops to 4800 baud, where 0x88 is sent up
// to four times. No answer at either speed: "Communications Failure - Check connection.".
#include "link/link_engine.h"

namespace kvr::link {

// The link check's answer, with the retry and fall-back rules.
void LinkEngine::AwaitLinkCheck() {
  if (WaitResponse(kAcknowledge)) {
    retries_ = 0;
    Pause(timing::kShort, State::kOperation);
    return;
  }
  ++retries_;
  const bool isSend = op_ == Op::Send;
  if (deviceGone_) {
    ui_.SetStatus(text::kCommFailure);
    SetStatusLine(text::kCommFailure);
    Fail(text::kCommFailure);
    state_ = State::kClosing;
  } else if (retries_ == 0) {
    Pause(timing::kRetry, State::kSendLinkCheck);  // the first miss: send again, silently
  } else if (highSpeed_ && retries_ < kMaxRetries) {
    if (isSend) ui_.SetStatus(text::kNoResponse + std::to_string(retries_));
    state_ = State::kWaitLinkCheck;  // wait again without sending
  } else if (highSpeed_) {
    highSpeed_ = false;
    DropSpeed();
    if (isSend) {
      ui_.SetStatus("");
      Pause(timing::kRetry, State::kTryLink);
    } else {
      state_ = State::kTryLink;
    }
  } else {
    ui_.SetStatus(text::kNoResponse + std::to_string(retries_));
    if (retries_ < kMaxRetries) {
      Pause(timing::kRetry, State::kSendLinkCheck);
    } else {
      ui_.SetStatus(text::kCommFailure);
      SetStatusLine(text::kCommFailure);
      Fail(text::kCommFailure);
      state_ = State::kClosing;
    }
  }
}

void LinkEngine::StepLink() {
  switch (state_) {
    case State::kStart:  // the port is open already
      ui_.OpenProgress(progressKind_);
      progressOpen_ = true;
      BoostSpeed();
      highSpeed_ = true;
      state_ = State::kTryLink;
      break;

    case State::kTryLink:
      retries_ = -1;
      ui_.SetActivity(highSpeed_ ? text::kHighLink : text::kLowLink);
      state_ = State::kSendLinkCheck;
      break;

    case State::kSendLinkCheck:
      SendCommand(kLinkCheck);
      state_ = State::kWaitLinkCheck;
      break;

    case State::kWaitLinkCheck:
      AwaitLinkCheck();
      break;

    case State::kClosing:
      if (deviceGone_) {  // nothing can be sent, nothing to wait for
        state_ = State::kClosed;
        break;
      }
      SendCommand(kLinkCheck);
      Pause(timing::kClosing, State::kClosed);
      break;

    case State::kClosed:
      EndOperation();
      port_.PurgeInput();
      port_.PurgeOutput();
      // A device that went away is let go; the next operation opens it afresh (a replugged
      // adapter comes back as a new device).
      if (deviceGone_) ReleasePort();
      break;

    default:
      state_ = State::kClosing;
      break;
  }
}

}  // namespace kvr::link
