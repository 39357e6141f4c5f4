// The programmer's side of the link: the numbered state machines that set up the link, move the
// database and the voice memory, record and clear voices, and close the link again, over a
// SerialPort and against a Clock.
//
// Each operation (Send, Receive, Record, Clear) runs to its end inside the call: it polls its
// state machine, sleeping in the port between steps and handing control to LinkUi::Pump at least
// every 50 ms. The port, the clock, frames and reply waits are the LinkSession's
// (link_session.cpp); the link set-up and the closing are this class's steps (link_setup.cpp);
// between them each operation runs its own steps: the writes (write_operation.h), the reads
// (read_operation.h), record and clear (voice_commands.h), with the wait for acceptance they
// share (shared_steps.h). The voice files of the writes and reads are handled here
// (voice_transfer.cpp). Replies are taken apart by the pure ReplyCollector.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "link/link_session.h"
#include "link/operation.h"

namespace kvr::link {

// Where the database image comes from and goes to, in memory byte order (the ten 16-bit point
// fields little-endian). The application's store is the process-wide record sets.
class ImageStore {
 public:
  virtual ~ImageStore() = default;
  virtual void ReadImage(uint8_t* image) = 0;         // kImageSize bytes
  virtual void WriteImage(const uint8_t* image) = 0;  // replaces all four record sets at once
};

class LinkEngine : public LinkSession {
 public:
  LinkEngine(platform::SerialPort& port, LinkUi& ui, ImageStore& store,
             platform::Clock& clock = platform::GetClock());
  ~LinkEngine();

  // The device the next operation opens when the port is closed.
  void SetDevice(const std::string& device) { device_ = device; }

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

  // Before a database write: true when the operator decides not to continue.
  bool CheckWarnings();
  bool SetUpPort();

 private:
  enum class Op { Send, Receive, Record, Clear };

  // The states are numbered as the protocol's state tables: 0 the start, 1-6 the link set-up, 100
  // and up the closing steps. From 7 on each operation runs its own steps (write_operation.h,
  // read_operation.h, voice_commands.h).
  enum class State : int {
    kStart = 0,          // open the port (or boost an open one), open the progress window
    kTryLink = 1,        // announce the speed being tried
    kSendLinkCheck = 2,  // 0x88
    kWaitLinkCheck = 3,  // its 0x90, with the retry and fall-back rules
    kOperation = 7,      // the operation's own steps
    kClosing = 100,      // the closing link check
    kClosed = 101,       // the progress window closes, the buffers are purged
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
  // The link check's answer, with the retry and fall-back rules.
  void AwaitLinkCheck();
  // Runs an operation: its own steps between the link set-up and the closing.
  Outcome RunOperation(Op op, ProgressKind progress, const char* successText,
                       std::unique_ptr<Operation> operation);
  // The database image with the point fields in wire order, the rest of its last packet zeros.
  void LoadImage(uint8_t* to);
  // The operation's result is known and is a success.
  bool Succeeded() const;
  // Voice files: choosing and checking the file to send, creating the temporary file of a read,
  // reading a block to send, appending received packets, the end of a read, the final copy.
  Outcome OpenVoiceFile();
  bool CreateVoiceTemp();
  void CloseVoiceFile();
  void RemoveVoiceTemp();
  bool ReadVoiceBlock(int packets, uint8_t* to);
  std::string AppendVoicePackets(int packets);
  std::string CloseVoiceTemp(long& bytes);
  link::Result SaveVoiceRead();
  void Pause(uint32_t ms, State next);
  void TakeImageApart();
  void EndOperation();
  void Fail(const std::string& why);
  void ShowOutcome();

  ImageStore& store_;
  std::string device_;

  State state_ = State::kStart;
  int done_ = 0;
  std::FILE* voiceFile_ = nullptr;  // the file being sent, or the temporary file of a read
  std::string tempPath_;
  std::string voiceTempPath_;
  long voiceBytes_ = 0;  // written to the temporary file so far
  int packetCount_ = 0;

  // Bookkeeping of this implementation.
  Op op_ = Op::Send;
  std::unique_ptr<Operation> operation_;  // the operation running
  std::string failure_;
  std::string successText_;  // what the status line shows after a success
};

}  // namespace kvr::link
