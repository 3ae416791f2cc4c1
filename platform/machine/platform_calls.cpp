// The free functions of platform.h: each does its work on the current machine's devices and
// spends its modeled cost, so that the backend can keep pace. Display caller faults become the
// fatal report "Illegal function call".
#include <type_traits>
#include <utility>

#include "platform/machine/costs.h"
#include "platform/machine/machine.h"
#include "platform/platform.h"
#include "platform/machine/play_report.h"

namespace platform {

namespace {

// Throws std::logic_error outside runProgram, when no machine is current.
Machine& machine() { return Machine::current(); }

// Runs a screen operation; `pixelCost` is charged for every pixel that it reports drawing.
template <typename Operation>
auto onScreen(Nanos pixelCost, Operation&& operation) {
    Machine& m = machine();
    try {
        // The operation runs before its time is spent, so the backend, called from spend, finds
        // the drawing already done. An operation that returns nothing costs the fixed amount
        // alone.
        if constexpr (std::is_void_v<decltype(operation(m.screen()))>) {
            operation(m.screen());
            m.spend(costs::Operation);
        } else {
            auto pixels = operation(m.screen());
            m.spend(costs::Operation + pixelCost * pixels);
        }
    } catch (const IllegalFunctionCall&) {
        // An operation that throws never reaches its spend, so a refused call adds no drawing
        // time.
        fatalError("Illegal function call", 0x1F00, 0x0A3C);
    }
}

}  // namespace

void setScreenPages(int activePage, int visiblePage) {
    // Only pages 0 and 1 pass. The check comes before the screen is touched and reports a
    // different last number from the one onScreen uses.
    if (activePage < 0 || activePage > 1 || visiblePage < 0 || visiblePage > 1)
        fatalError("Illegal function call", 0x1F00, 0x0A10);
    onScreen(0, [&](Screen& s) { s.setScreenPages(activePage, visiblePage); });
}

void clearPage() {
    onScreen(costs::AreaPixel, [](Screen& s) { return s.clearPage(); });
}

void plotPoint(double x, double y, int colour) {
    onScreen(costs::PlottedPixel, [&](Screen& s) { return s.plotPoint(x, y, colour); });
}

void erasePoint(double x, double y) {
    onScreen(costs::PlottedPixel, [&](Screen& s) { return s.erasePoint(x, y); });
}

void drawLine(double x1, double y1, double x2, double y2, int colour) {
    onScreen(costs::PlottedPixel, [&](Screen& s) { return s.drawLine(x1, y1, x2, y2, colour); });
}

void drawBox(double x1, double y1, double x2, double y2, int colour) {
    onScreen(costs::PlottedPixel, [&](Screen& s) { return s.drawBox(x1, y1, x2, y2, colour); });
}

void fillBox(double x1, double y1, double x2, double y2, int colour) {
    onScreen(costs::AreaPixel, [&](Screen& s) { return s.fillBox(x1, y1, x2, y2, colour); });
}

Image captureImage(double x1, double y1, double x2, double y2) {
    Image image;
    // The image leaves through the captured variable because the lambda's return value is the
    // pixel count to charge: a 10 by 5 capture costs one Operation plus 50 AreaPixel.
    onScreen(costs::AreaPixel, [&](Screen& s) {
        image = s.captureImage(x1, y1, x2, y2);
        return image.width * image.height;
    });
    return image;
}

void putImage(double x, double y, const Image& image, RasterOp op) {
    onScreen(costs::AreaPixel, [&](Screen& s) { return s.putImage(x, y, image, op); });
}

void putImage(const Image& image, RasterOp op) {
    // The position is read from the screen inside the operation, so the image goes wherever
    // earlier drawing left the last point.
    onScreen(costs::AreaPixel, [&](Screen& s) { return s.putImage(s.lastX(), s.lastY(), image, op); });
}

void drawPath(std::string_view path) {
    onScreen(costs::PlottedPixel, [&](Screen& s) { return s.drawPath(path); });
}

void setTextColor(int colour) {
    onScreen(0, [&](Screen& s) { s.setTextColor(colour); });
}

void moveTextCursor(int row, int column) {
    onScreen(0, [&](Screen& s) { s.moveTextCursor(row, column); });
}

void printText(std::string_view text, Ending ending) {
    // Here the count that the screen returns is multiplied by a price per character, not per
    // pixel.
    onScreen(costs::Character, [&](Screen& s) { return s.printText(text, ending); });
}

void printNumber(double value, Ending ending) {
    onScreen(costs::Character, [&](Screen& s) { return s.printNumber(value, ending); });
}

// No wakeBy is given, so a blocked wait for a key is bounded only by the end of a sounding tone.
std::string pollKey() { return machine().pollKey(costs::KeyPoll); }

void playTone(int frequency, double duration) {
    Machine& m = machine();
    if (frequency < 37 || frequency > 32767 || duration < 0)
        fatalError("Illegal function call", 0x1F00, 0x0B20);
    m.spend(costs::Call);
    const int steps = ToneQueue::stepsFor(duration);
    // A duration that comes to no steps costs just the call: it neither waits for the queue nor
    // reaches the backend.
    if (steps == 0) return;
    // The wait must come before the push, which takes the time after it as the tone's moment. When
    // readyAt is not later than now, no time passes here.
    m.waitUntil(m.tones().readyAt(m.now()));
    m.backend().toneQueued(m.tones().push(frequency, steps, m.now()));
}

float clockSeconds() { return machine().readClock(costs::ClockRead); }

float randomUnit() {
    Machine& m = machine();
    // The call's time passes before the draw, so a backend keeping pace at this moment still sees
    // the sequence as it was.
    m.spend(costs::Call);
    return m.random().next();
}

void seedRandom(double value) {
    Machine& m = machine();
    m.spend(costs::Call);
    m.random().seed(value);
}

void busyPause(int counts) {
    // A count of zero or less must not reach spend at all: even a spend of no time counts as
    // something in between, and would stop the machine from recognizing two key polls or clock
    // readings as consecutive.
    if (counts > 0) machine().spend(costs::Count * counts);
}

// No modeled cost: where files last by themselves nothing happens, and the time the browser's
// storage takes is real time only.
int persistFiles() {
    Machine& m = machine();
    return m.backend().filesChanged(m);
}

// The reports cost nothing and change nothing the game can see: a run is the same with or
// without a backend that listens.
void reportPlayTick(const PlayState& state) {
    // Without a spend here, a report between two key polls leaves them consecutive, so the wait
    // for a key can still block.
    Machine& m = machine();
    m.backend().playTicked(m, state);
}

void reportLevelWon(float level, float score) {
    Machine& m = machine();
    m.backend().outcomeReported(m, levelWonLine(level, score));
}

void reportGameEnded(float score, float level, GameEnd how) {
    Machine& m = machine();
    m.backend().outcomeReported(m, gameEndedLine(score, level, how));
}

void reportNameEntered(std::string_view name) {
    Machine& m = machine();
    m.backend().outcomeReported(m, nameEnteredLine(name));
}

void reportMenuEntered() {
    Machine& m = machine();
    m.backend().menuEntered(m);
}

// Does not return: stop throws ProgramEnd, which runs the destructors on the way out, and
// runProgram returns 0.
void endProgram() { machine().stop(0); }

void endIfClosed() {
    Machine& m = machine();
    // From here on a new close ends the program at once instead of being held. One that came
    // during the hold is carried out on the next line, with the status it was given.
    m.releaseCloses();
    if (m.closeHeld()) m.stop(m.closeStatus());
}

}  // namespace platform
