// The real-time pieces the browser shares with the window: its pacer and its gamepad keys.
#pragma once

#include "platform/realtime/pacer.h"
#include "platform/realtime/pad_keys.h"

namespace platform::web {
using realtime::Pacer;
using realtime::PadDirection;
using realtime::PadKeys;
using realtime::PadStick;
}  // namespace platform::web
