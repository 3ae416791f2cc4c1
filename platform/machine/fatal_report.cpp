// The fatal error report: written over whatever the screen shows, in the text colour in force,
// and as one line on standard error; then a key ends the program with status 1, so that a
// failure never looks like success to whatever started the game.
#include <cstdio>
#include <string>

#include "platform/machine/costs.h"
#include "platform/machine/machine.h"
#include "platform/platform.h"

namespace platform {

namespace {

// The pause before earlier keys are thrown away, so that a key already on its way does not
// dismiss a report that the player has not seen.
constexpr Nanos PauseBeforeWait = 750'000'000;

std::string hex4(std::uint16_t value) {
    char text[5];
    std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(value));
    return text;
}

}  // namespace

void fatalError(std::string_view message, std::uint16_t segment, std::uint16_t offset) {
    Machine& m = Machine::current();
    Screen& screen = m.screen();
    const std::string line = std::string(message) + " in module LULLAWAY at address " + hex4(segment) +
                             ":" + hex4(offset);
    std::fprintf(stderr, "lullaway: %s\n", line.c_str());
    std::fflush(stderr);

    if (!screen.modeEntered()) screen.setScreenPages(0, 0);
    screen.printText("", Ending::Line);
    screen.printText(line, Ending::Line);
    screen.printText("", Ending::Line);
    screen.printText("Hit any key to return to system", Ending::Semicolon);
    m.backend().fatalShown(m, message);
    // Closed during the name entry: nobody is there to read the report or press its key.
    if (m.closeHeld()) m.stop(1);

    m.spend(PauseBeforeWait);
    m.keys().flush();
    while (m.pollKey(costs::KeyPoll).empty()) {
    }
    screen.printText("", Ending::Line);
    m.stop(1);
}

}  // namespace platform
