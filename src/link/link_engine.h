// The programmer's side of the link: the numbered state machines that set up the link, move the
// database and the voice memory, record and clear voices, and close the link again, over a
// SerialPort and against a Clock.
//
// Each operation (Send, Receive) runs to its end inside the call: it polls its state machine,
// sleeping in the port between steps and handing control to LinkUi::Pump at least every 50 ms.
// The machine is split by operation: link set-up and closing (link_setup.cpp), database write
// (database_write.cpp), database read (database_read.cpp), and the voice operations with the
// voice rows of the write and read (voice_transfer.cpp); waiting, frames and the port are
// here and in link_engine.cpp. Replies are taken apart by the pure ReplyCollector.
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

// Where the database image comes from and goes to, in memory byte order (the ten 16-bit point
// fields little-endian). The application's store is the process-wide record sets.
class ImageStore {
 public:
  virtual ~ImageStore() = default;
  virtual void ReadImage(uint8_t* image) = 0;         // kImageSize bytes
  virtual void WriteImage(const uint8_t* image) = 0;  // replaces all four record sets at once
};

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
inline constexpr const char* kCannotOpenTemp = " CANNOT OPEN voice.tmp FILE ";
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

class LinkEngine {
 public:
  LinkEngine(platform::SerialPort& port, LinkUi& ui, ImageStore& store,
             platform::Clock& clock = platform::GetClock());

  // The device the next operation opens when the port is closed.
  void SetDevice(const std::string& device) { device_ = device; }
  void SetTrace(LinkTrace* trace) { trace_ = trace; }

  // Database (kind 0) or voice (kind 2) write and read; each runs the whole operation. A voice
  // write first asks for the .msg file to send; a voice read collects the packets in a temporary
  // file, asks where to keep them and removes the temporary file on every ending.
  Outcome Send(int kind);
  Outcome Receive(int kind);
  // Puts the unit into voice record mode and polls it until the recording session ends.
  Outcome Record();
  // Erases the unit's voice messages (no question asked: the caller asks if it wants to).
  Outcome Clear();
  // Where a voice read collects its packets; empty (the default): "voice.tmp" in the current
  // directory. A file of that name is deleted before the read starts.
  void SetVoiceTempPath(const std::string& path) { voiceTempPath_ = path; }
  // Why the last operation failed; empty after a success. Every operation but a declined one
  // leaves its outcome in the status line too: the success text or this.
  const std::string& FailureText() const { return failure_; }

  // The port list changed: release an open port without a message to the unit.
  void ReleasePort();
  // The programming dialog closes: sign off (0x83), wait 1000 ms, release the port. Nothing
  // happens when the port is not open. With `pump` false the wait hands no events to the user
  // interface (the dialog is being destroyed).
  void SignOff(bool pump = true);

  // Before a database write: true when the operator decides not to continue.
  bool CheckWarnings();
  // Builds the image with the point fields in wire order into dataBuffer; packetCount = 3.
  void PrepareData();

  // Frame builders, sender and reply collector.
  void MakeTXMessage(uint8_t code, uint16_t number, bool withData);
  void MakeDataMessage();
  // Drops every byte received so far (stale or repeated replies), then sends txBuffer.
  void TransmitMessage();
  // Collects one reply at the current speed; true when it is the expected one. A data packet
  // must carry the number of packetIndex; it is then stored and packetIndex advanced.
  bool WaitResponse(uint8_t expected);

  // Port handling.
  bool SetUpPort();
  void DropSpeed();
  void BoostSpeed();

  // State visible to tests and callers.
  bool portOpen() const { return portOpen_; }
  bool highSpeed() const { return highSpeed_; }
  int rxCount() const { return static_cast<int>(collector_.count()); }
  Verdict lastVerdict() const { return collector_.verdict(); }
  int packetIndex() const { return packetIndex_; }
  const uint8_t* txBuffer() const { return txBuffer_.data(); }
  int txLength() const { return txLength_; }
  const uint8_t* rxBuffer() const { return collector_.data(); }
  const uint8_t* dataBuffer() const { return dataBuffer_.data(); }

 private:
  enum class Op { Send, Receive, Record, Clear };

  // The states are numbered as the protocol's state tables: 0 the start, 1-6 the link set-up, 7-18
  // each operation's own, 100 and up the closing steps.
  enum class State : int {
    kStart = 0,          // open the port (or boost an open one), open the progress window
    kTryLink = 1,        // announce the speed being tried
    kSendLinkCheck = 2,  // 0x88
    kWaitLinkCheck = 3,  // its 0x90, with the retry and fall-back rules
    kSendCommand = 7,    // "database follows" or "read database"
    kWaitCommand = 8,    // its acceptance
    kBeforeData = 10,    // write: the pause before the first packet
    kFirstPacket = 11,   // write: build the image; read: reset the counters
    kSendPacket = 12,    // write: a packet or the message; read: a request for one
    kWaitPacket = 13,    // write: its acknowledgement; read: the packet or the message
    kNextPacket = 16,    // on to the next packet, or done
    kFinish = 17,        // the result
    kReadFailed = 18,    // a read gave up: close once its text has been seen
    kSelectFile = 19,    // voice read: "Select a file for storage"
    kSaveFile = 20,      // voice read: the save dialog and the copy
    // Record and clear, after the command was accepted.
    // (Numbered apart from the transfers' states 11-14, which they follow in the protocol's
    // tables, so that a state number names one step.)
    kStartPolls = 21,   // record: reset the retry count
    kSendPoll = 22,     // record: 0x88
    kWaitPoll = 23,     // record: 0x91 while the unit records
    kStartClear = 31,   // clear: reset the retry count
    kClearing = 32,     // clear: "Clearing Voice Messages."
    kCleared = 33,      // clear: "Done."
    kClearResult = 34,  // clear: the result on the status line
    kClosing = 100,     // the closing link check
    kClosed = 101,      // the progress window closes, the buffers are purged
  };

  // The start of every operation: ForgetResult before its own checks, Begin once it goes ahead
  // (the port's buffers purged, the status line cleared, the first state, high speed).
  void ForgetResult();
  void Begin(ProgressKind progress, const char* successText);
  Outcome Run(Op op);
  // Pieces of Run: the ending on a cancel, opening the port, one step of the operation's
  // state machine, and the outcome once it is done.
  Outcome StopCancelled();
  bool OpenPort();
  void Step();
  Outcome Result();
  void StepLink();
  void StepSend();
  void StepReceive();
  void StepRecord();
  // Steps of the link set-up, the write and the read that would make their switches long.
  void AwaitLinkCheck();
  void SendPacket();
  void AwaitPacketAcknowledgement();
  void NextPacket();
  void RequestPacket();
  void ReceivePacket();
  void ReceiveHighPacket();
  void ReceiveLowMessage();
  void NextReceivedPacket();
  void StepClear();
  // The opening command of record and clear, sent and answered with its retries; true once the
  // unit has accepted it.
  bool StepVoiceCommand(uint8_t command);
  // Waits for the unit to accept an operation's command: true once it has; otherwise the
  // command is sent again after a pause, or on its last failure the operation closes with
  // `refusal` ("The KVR did not accept the transfer command." unless told otherwise).
  bool AwaitAcceptance(uint8_t command, const char* refusal = text::kNotAccepted);
  Outcome StartVoiceCommand(Op op);
  // Voice files: choosing and checking the file to send, creating the temporary file of a read,
  // reading a block to send, appending received packets, the end of a read, the final copy.
  bool OpenVoiceFile();
  bool CreateVoiceTemp();
  void CloseVoiceFile();
  void RemoveVoiceTemp();
  bool ReadVoiceBlock();
  bool AppendVoicePackets(int packets);
  void FinishVoiceRead();
  void SaveVoiceRead();
  void VoiceReadFailed(const std::string& why);
  void Pause(uint32_t ms, State next);
  void SendCommand(uint8_t code, uint16_t number = kDefaultNumber);
  void TakeImageApart();
  void EndOperation();
  void Fail(const std::string& why);
  void SetStatusLine(const std::string& text);
  void ShowOutcome();
  // True when a failed step must give up now: its third failure, or a device that is gone.
  bool GiveUp();
  // The port reported an error: a device that went away ends the operation.
  void CheckDevice();
  // The longest one reply wait may take: the longest wait for its start, twice the reply's time
  // on the line and two seconds. Bytes that never form a reply (a babbling line) cannot stretch
  // it.
  uint32_t ReplyLimitMs(uint8_t expected) const;
  // Drops every byte received so far without waiting.
  void DropStaleInput();

  // Sleeps in the port until `until` passes or the next pump is due, whichever comes first.
  void Idle(const platform::Deadline& until);
  void PumpIfDue();
  bool Cancelled();

  platform::SerialPort& port_;
  LinkUi& ui_;
  ImageStore& store_;
  platform::Clock& clock_;
  LinkTrace* trace_ = nullptr;
  std::string device_;

  // The programming dialog's link members.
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
  State state_ = State::kStart;
  int done_ = 0;
  bool showPacketText_ = false;
  int voiceSlot_ = 0;
  std::FILE* voiceFile_ = nullptr;  // the file being sent, or the temporary file of a read
  std::string tempPath_;
  std::string voiceTempPath_;
  long voiceBytes_ = 0;  // written to the temporary file so far
  int packetLength_ = static_cast<int>(kPacketLength);
  int packetIndex_ = 0;
  int packetCount_ = 0;
  int dataLength_ = static_cast<int>(kImageSize);
  bool highSpeed_ = true;

  // Bookkeeping of this implementation.
  Op op_ = Op::Send;
  bool pausing_ = false;
  bool succeeded_ = false;
  bool cancelled_ = false;
  bool deviceGone_ = false;
  bool declined_ = false;   // the operator cancelled a file dialog
  bool fileError_ = false;  // a voice file failed
  std::string failure_;
  std::string successText_;  // what the status line shows after a success
  std::string statusLine_;   // what the programming dialog's status line shows
  platform::Deadline pumpDue_;
};

}  // namespace kvr::link
