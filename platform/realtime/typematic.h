// The repeat of a held key: how long before it repeats and how often then. Read from the X
// desktop (x11_desktop.h) and copied by a held gamepad direction (pad_keys.h).
#pragma once

#include "platform/machine/nanos.h"

namespace platform::realtime {

struct Typematic {
    Nanos delay = 0;     // from the press to the first repeat
    Nanos interval = 0;  // between repeats
};

}  // namespace platform::realtime
