// The link's shared ground: the port, the clock, the reply collector and the progress window
// every operation uses. It sends a frame (dropping whatever arrives while the frame still leaves
// the port), awaits one reply within its limits, pauses, purges, and keeps the retry count of the
// step at hand. The steps all operations share (link set-up, waiting for acceptance, closing) are
// built on it; each operation's own steps live in a class of their own.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "link/link_ui.h"
#include "link/protocol.h"
#include "link/reply_collector.h"
#include "platform/clock.h"
#include "platform/deadline.h"
#include "platform/serial/serial_port.h"

namespace kvr::link {

// Timing of the link, all in milliseconds.
namespace timing {
inline constexpr uint32_t kFirstByte = 600;        // reply wait: time to the first byte
inline constexpr uint32_t kBetweenBytes = 200;     // reply wait: gap that ends a started reply
inline constexpr uint32_t kStartLimit = 1800;      // reply wait: longest wait for a reply's start
inline constexpr uint32_t kReplySlack = 2000;      // reply wait: beyond twice the line time
inline constexpr uint32_t kWriteBase = 500;        // write completion limit: 2 ms per byte + this
inline constexpr uint32_t kAfterOpen = 250;        // after opening the port
inline constexpr uint32_t kShort = 50;             // after a good reply, between packets
inline constexpr uint32_t kRetry = 100;            // before repeating a command
inline constexpr uint32_t kBeforeData = 2000;      // before the first packet of a write
inline constexpr uint32_t kLowSpeedAccept = 1000;  // after "database follows" at low speed
inline constexpr uint32_t kResendPacket = 2000;    // before repeating a packet or message
inline constexpr uint32_t kRerequest = 3000;       // before asking again for a packet
inline constexpr uint32_t kLowRerequest = 2000;    // before asking again for the database message
inline constexpr uint32_t kResult = 1000;          // a result stays on screen
inline constexpr uint32_t kFailure = 2000;         // a write or low-speed read failure stays up
inline constexpr uint32_t kClosing = 1000;         // after the closing link check
inline constexpr uint32_t kSignOff = 1000;         // after the sign-off message
inline constexpr uint32_t kPump = 40;              // longest sleep between two Pump calls
inline constexpr uint32_t kGaugeStep = 100;        // the send gauge moves every 100 ms
inline constexpr uint32_t kRecordPoll = 2000;      // between two polls of a recording unit
inline constexpr uint32_t kClearing = 1000;        // "Clearing Voice Messages." stays up
inline constexpr uint32_t kClearDone = 500;        // "Done." stays up
}  // namespace timing

inline constexpr int kMaxRetries = 3;

// Voice memory: packets travel in blocks of this many, the most a read asks for is
// kMaxVoicePackets.
inline constexpr int kVoiceBlockPackets = 10;
inline constexpr int kMaxVoicePackets = 1000;

// Operation kinds (transferKind).
inline constexpr int kDatabaseKind = 0;
inline constexpr int kVoiceKind = 2;

enum class Outcome {
  Success,
  Failed,      // the unit did not answer or the transfer failed; FailureText() says why
  PortError,   // the port could not be opened
  Declined,    // the operator chose not to program after viewing the summary
  Cancelled,   // stopped through LinkUi::CancelRequested
  DeviceGone,  // the port's device went away (unplugged, hung up); FailureText() says at which step
  FileError,   // a voice file could not be opened, read or written; FailureText() says which
};

// User-visible texts of the link.
namespace text {
inline constexpr const char* kPortError = "Error opening COM port";
inline constexpr const char* kHighLink = "Trying to set up high speed link";
inline constexpr const char* kLowLink = "Trying to set up low speed link";
inline constexpr const char* kNoResponse = "No response - retry ";
inline constexpr const char* kCommFailure = "Communications Failure - Check connection.";
inline constexpr const char* kAskSummary =
    "Do you want to check the Summary for warnings before programming?";
inline constexpr const char* kAskContinue = "Do you want to continue with programming?";
inline constexpr const char* kNotAcknowledged = "The KVR did not acknowledge transfer - ";
inline constexpr const char* kSecondTime = "sending second time.";
inline constexpr const char* kThirdTime = "sending third time.";
inline constexpr const char* kWriteFailed = "Failure! Database did NOT transfer to the KVR";
inline constexpr const char* kWritten = "Database transferred to the KVR";
inline constexpr const char* kSuccess = "Success";
inline constexpr const char* kReadDone = "Configuration data read from the KVR";
inline constexpr const char* kReadFailedActivity = "Data transfer from KVR";
inline constexpr const char* kPacketFailed = "Transfer failed at packet number ";
inline constexpr const char* kLowReadFailed = "Data transfer from KVR failed";
// The progress window just closes when the unit refuses the command; the status line says this.
inline constexpr const char* kNotAccepted = "The KVR did not accept the transfer command.";
// The same for record and clear, which transfer nothing.
inline constexpr const char* kCommandNotAccepted = "The KVR did not accept the command.";
inline constexpr const char* kCancelled = "Cancelled.";
// Voice operations.
inline constexpr const char* kVoiceFilter = "Voice files (*.msg)|*.msg|";
inline constexpr const char* kVoiceFileName = "KVR.msg";
inline constexpr const char* kVoiceTempName = "voice.tmp";
inline constexpr const char* kCannotOpenVoice = " CANNOT OPEN VOICE MESSAGE FILE ";
inline constexpr const char* kVoiceNotValid = " VOICE MESSAGE FILE IS NOT VALID ";
inline constexpr const char* kCannotSaveVoice = " CANNOT WRITE VOICE MESSAGE FILE ";
inline constexpr const char* kVoiceNeedsHighSpeed = "Voice transfers need the high-speed link.";
inline constexpr const char* kVoiceWriteFailed = "Failure! Voice data did NOT transfer to the KVR";
inline constexpr const char* kVoiceWrittenLow = "Voice data transferred to the KVR";
inline constexpr const char* kVoicesWritten = "Voices transferred to the KVR";
inline constexpr const char* kVoiceReadDone = "Voice data read from the KVR";
inline constexpr const char* kVoiceReadFailed = "Voice transfer failure";
inline constexpr const char* kNotEnoughVoice = "Not enough voice data to be valid.";
inline constexpr const char* kSelectFile = "Select a file for storage";
inline constexpr const char* kRecordMode = "The KVR is in Voice Record mode.";
inline constexpr const char* kRecording = "Recording";
inline constexpr const char* kSessionEnded = "Recording session ended.";
inline constexpr const char* kClearingVoices = "Clearing Voice Messages.";
inline constexpr const char* kDone = "Done.";
inline constexpr const char* kVoicesCleared = "Voice messages have been cleared.";
}  // namespace text

class LinkSession {
 public:
  LinkSession(platform::SerialPort& port, LinkUi& ui, platform::Clock& clock);

  void SetTrace(LinkTrace* trace) { trace_ = trace; }

  // The port list changed: release an open port without a message to the unit.
  void ReleasePort();
  // The programming dialog closes: sign off (0x83), wait 1000 ms, release the port. Nothing
  // happens when the port is not open. With `pump` false the wait hands no events to the user
  // interface (the dialog is being destroyed).
  void SignOff(bool pump = true);

  // Frame builders, sender and reply collector.
  void MakeTXMessage(uint8_t code, uint16_t number);
  // Drops every byte received so far (stale or repeated replies), then sends txBuffer.
  void TransmitMessage();
  // Collects one reply at the current speed; true when it is the expected one. A data packet
  // must carry the number of packetIndex; it is then stored and packetIndex advanced.
  bool WaitResponse(uint8_t expected);
  // A command frame without data, sent.
  void SendCommand(uint8_t code, uint16_t number = kDefaultNumber);
  // A data packet (high speed: 4096 bytes from `payload`) or the low-speed database message (the
  // image in wire order), sent.
  void SendDataPacket(uint16_t number, const uint8_t* payload);
  void SendDatabaseMessage(const uint8_t* image);
  // A request for packet `number`; the progress window names it once its reply is under way.
  void RequestPacket(uint16_t number);
  // The packets of a read (kind 0 or 2) start: the next one kept is packet 0, at the start of the
  // buffer.
  void StartPackets(int kind);

  // Port handling.
  bool SetUpPort(const std::string& device);
  void DropSpeed();
  void BoostSpeed();

  // Waiting: a pause the running operation sits out before its next step (cut short by a gone
  // device), the sleep of one wait, and the pump of the user interface.
  void Pause(uint32_t ms);
  // Sits out the pause begun, if any (a gone device cuts it short).
  void SitOutPause();
  void Idle(const platform::Deadline& until);
  void PumpIfDue();
  // True once the user asked to stop.
  bool Cancelled();
  // The port reported an error: a device that went away ends the operation.
  void CheckDevice();
  // The retry count of the step at hand: GiveUp counts one failure and is true on the last one
  // (kMaxRetries) or when the device is gone.
  void ResetRetries(int to = 0) { retries_ = to; }
  int retries() const { return retries_; }
  bool GiveUp();
  // The programming dialog's own status line.
  void SetStatusLine(const std::string& text);

  LinkUi& ui() { return ui_; }
  const ReplyCollector& collector() const { return collector_; }
  bool deviceGone() const { return deviceGone_; }

  // State visible to tests and callers.
  bool portOpen() const { return portOpen_; }
  bool highSpeed() const { return highSpeed_; }
  int rxCount() const { return static_cast<int>(collector_.count()); }
  Verdict lastVerdict() const { return collector_.verdict(); }
  int packetIndex() const { return packetIndex_; }
  // Where the next voice packet goes in the block of ten being collected.
  int voiceSlot() const { return voiceSlot_; }
  const uint8_t* txBuffer() const { return txBuffer_.data(); }
  int txLength() const { return txLength_; }
  const uint8_t* rxBuffer() const { return collector_.data(); }
  const uint8_t* dataBuffer() const { return dataBuffer_.data(); }

 protected:
  // The longest one reply wait may take: the longest wait for its start, twice the reply's time
  // on the line and two seconds. Bytes that never form a reply (a babbling line) cannot stretch
  // it.
  uint32_t ReplyLimitMs(uint8_t expected) const;
  // Drops every byte received so far without waiting.
  void DropStaleInput();
  // Pieces of WaitResponse: feeding the bytes read, the progress shown, the packet kept.
  void FeedReply(const uint8_t* bytes, int got, uint8_t expected, int packet,
                 platform::Deadline& gap, const platform::Deadline& limit,
                 const platform::Deadline& startLimit);
  void ShowReceiveProgress(int got);
  void KeepPacket();

  platform::SerialPort& port_;
  LinkUi& ui_;
  platform::Clock& clock_;
  LinkTrace* trace_ = nullptr;

  bool portOpen_ = false;
  bool progressOpen_ = false;
  ProgressKind progressKind_ = ProgressKind::Data;
  int percent_ = 0;
  int transferKind_ = kDatabaseKind;
  std::array<uint8_t, kTxBufferSize> txBuffer_{};
  std::array<uint8_t, kDataBufferSize> dataBuffer_{};
  ReplyCollector collector_;  // holds rxBuffer
  int txLength_ = 0;
  int retries_ = 0;
  platform::Deadline deadline_;
  bool pausing_ = false;
  bool cancelled_ = false;
  bool deviceGone_ = false;
  bool showPacketText_ = false;
  int voiceSlot_ = 0;
  int packetIndex_ = 0;
  int dataLength_ = static_cast<int>(kImageSize);
  bool highSpeed_ = true;
  std::string statusLine_;  // what the programming dialog's status line shows
  platform::Deadline pumpDue_;
};

}  // namespace kvr::link
