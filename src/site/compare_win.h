// "Compare with KVR...": the unit's database read over the link with the read's progress window,
// compared setting by setting with the open database, which stays as it is. The differences show
// in a list window: the setting, this file's value, the unit's.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/window.h"
#include "site/site.h"

namespace kvr {

namespace platform {
class SerialPort;
class Clock;
}  // namespace platform

inline constexpr const char* kCompareCaption = "COMPARE WITH KVR";
inline constexpr const char* kCompareSame = "The KVR holds the same settings as this database.";

// The list of differences; one row a setting under a title row.
class CompareWin : public ui::Window {
 public:
  CompareWin(ui::Owner* parent, std::vector<site::Difference> diffs);

  const std::vector<site::Difference>& Differences() const { return diffs_; }
  // The title row and one row a difference, as drawn: "SETTING  THIS FILE  THE UNIT".
  std::vector<std::string> Rows() const;

  void Paint(ui::DC& dc) override;
  void EvKeyDown(int key, int modifiers) override;

 private:
  std::vector<site::Difference> diffs_;
  std::size_t settingWidth_ = 0;
  std::size_t fileWidth_ = 0;
  int rowHeight_ = 16;
};

// Reads the unit over the configured port and shows the outcome: the list window (created, owned
// by the framework), a message that the unit holds the same settings, or the link's failure as a
// read shows it. `port` and `clock` are for tests; nullptr takes the real ones. Returns the window
// when one was opened.
CompareWin* CompareWithUnit(ui::Owner* parent, platform::SerialPort* port = nullptr,
                            platform::Clock* clock = nullptr);

}  // namespace kvr
