// The steps every operation shares, built on the session.
#pragma once

#include <cstdint>

#include "link/link_session.h"

namespace kvr::link {

enum class Acceptance {
  Accepted,  // the unit took the command
  Again,     // no acceptance yet: the retry pause has begun, the command goes again after it
  Refused,   // the last try failed, or the device is gone
};

// Waits for the unit to accept an operation's command: an acknowledgement at high speed, the
// command echoed at low speed.
Acceptance AwaitAcceptance(LinkSession& session, uint8_t command);

}  // namespace kvr::link
