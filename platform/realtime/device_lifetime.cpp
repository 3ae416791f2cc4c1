#include "platform/realtime/device_lifetime.h"

#include <algorithm>

namespace platform::realtime {

void DeviceLifetime::toneScheduled(Nanos soundsUntil) { closeAt_ = std::max(closeAt_, soundsUntil + CloseAfter); }

DeviceLifetime::Step DeviceLifetime::next(Nanos now, bool open, bool silent, Nanos& askAgainAt) {
    askAgainAt = Never;
    if (failed_) return open ? Step::Close : Step::Wait;
    if (now < closeAt_) {
        if (!open) return Step::Open;
        askAgainAt = closeAt_;
        return Step::Wait;
    }
    if (!open) return Step::Wait;
    if (silent) return Step::Close;
    // The sound runs on past its estimate (the game fell behind): the device stays a while longer.
    closeAt_ = now + CheckAgainAfter;
    askAgainAt = closeAt_;
    return Step::Wait;
}

}  // namespace platform::realtime
