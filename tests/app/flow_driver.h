// Drives the whole program on the headless backend one key reading at a time
// (support/key_driver.h), for the tests of the title screen, the level cycle, the quit question
// and the exit sequence. Also the random values that the tests compare the stars and directions
// with, from the game's own sequence (its values are pinned by the device tests).
#pragma once

#include <string>

#include "app/program.h"
#include "platform/keys.h"
#include "platform/machine/machine.h"
#include "support/key_driver.h"
#include "support/pages.h"
#include "support/test_support.h"

namespace flowtest {

using platform::Machine;
using platform::Nanos;
using testsupport::DrivenRun;
using testsupport::Driver;
using testsupport::k;
using testsupport::keyList;
using testsupport::Ms;
using testsupport::RandomValues;

namespace keys = platform::keys;

// Runs the whole program from the given time of day ("HH:MM:SS.hh") for at most `millis` of
// modeled time, or until it ends.
inline DrivenRun runDriven(Driver driver, long long millis, const std::string& clock = "00:00:00.00") {
    return testsupport::runDriven(app::runLullaway, std::move(driver), millis, clock);
}

}  // namespace flowtest
