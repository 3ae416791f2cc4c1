// The one interface through which the game reaches its machine: the 640 × 350 16-colour display
// with two pages, the keyboard buffer, the tone speaker, the clock, the random sequence and the
// program end. Game code (app/, game/, scores/) includes this and keys.h (the key texts that
// pollKey gives), and nothing else of platform/: the build lets them see no other header.
// Every call costs a little modeled time; the backend behind it (the window, the browser or the
// headless harness) paces it. The calls' bodies are the device model's (platform/machine/).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

inline constexpr int ScreenWidth = 640;
inline constexpr int ScreenHeight = 350;
inline constexpr int TextRows = 25;
inline constexpr int TextColumns = 80;

// How putImage combines an image's colour numbers with the page's, pixel by pixel.
// Colour 0 in an image is not transparent: with Pset it paints black.
enum class RasterOp { Or, And, Preset, Pset, Xor };

// How a text output ends: Semicolon leaves the cursor behind the text, Comma moves on to the
// next 14-column print zone, Line goes to the start of the next row (scrolling rows 1 to 24).
enum class Ending { Semicolon, Comma, Line };

// A captured rectangle: every pixel's colour number, row by row, colour 0 included.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// --- Display -------------------------------------------------------------------------------
// Coordinates with a fraction round to the nearest pixel, halves to even; what falls outside
// the screen is clipped. A colour given becomes the drawing colour.

// The first call enters the graphics mode: both pages cleared, text colour 15, cursors at (1, 1),
// last point (320, 175). Later calls only choose the drawing page and the shown page.
void setScreenPages(int activePage, int visiblePage);
// Active page to colour 0, its cursor to (1, 1), drawing colour := text colour, last point (320, 175).
void clearPage();
void plotPoint(double x, double y, int colour);
void erasePoint(double x, double y);
// Both ends are drawn.
void drawLine(double x1, double y1, double x2, double y2, int colour);
void drawBox(double x1, double y1, double x2, double y2, int colour);
void fillBox(double x1, double y1, double x2, double y2, int colour);
// Corners in any order, both included. The rectangle must lie wholly on the screen.
Image captureImage(double x1, double y1, double x2, double y2);
// Upper left corner at (x, y); the image must lie wholly on the screen.
void putImage(double x, double y, const Image& image, RasterOp op);
// The same at the last point: where the most recent drawing operation left it.
void putImage(const Image& image, RasterOp op);
// From the last point: "L n" draws n pixels left, "D n" n pixels down, in the drawing colour;
// either case, blanks ignored, e.g. "l10 d40 l40 d50".
void drawPath(std::string_view path);
// 0 to 15; anything else is a caller fault.
void setTextColor(int colour);
// Row 1 to 25, column 1 to 80; anything else is a caller fault.
void moveTextCursor(int row, int column);
// Text is code page 437 bytes, one 8 × 14 cell each, drawn whole (the cell's background is 0).
void printText(std::string_view text, Ending ending);
// The standard number format: " 715 ", "-3 ", " .05 ", " 1.234568E+07 ".
void printNumber(double value, Ending ending);
// The standard number format that printNumber writes: a leading blank or "-", at most 7
// significant digits, trailing zeros dropped, no 0 before the point, exponent form when needed,
// one trailing blank: " 0 ", " 715 ", "-3 ", " .05 ", " 1.234568E+07 ". Draws nothing.
std::string formatNumber(double value);

// --- Keyboard --------------------------------------------------------------------------------

// The next key from the 15-key first-in first-out buffer, or "" at once when none waits.
// One character for a key with one (Enter "\r", Esc "\x1b", Space " ", letters as the player's
// layout gives them), or NUL and the PC scan-code character for one without (see keys.h).
std::string pollKey();
// Prints the prompt and "? ", lets the player edit a line, and returns the item typed.
std::string readLine(std::string_view prompt);

// --- Sound, time and chance ---------------------------------------------------------------

// Queues a tone of `frequency` hertz (37 to 32767) for `duration` clock ticks of 1/18.2 s;
// waits only while the queue is more than a tone ahead. Returns as soon as it is queued.
void playTone(int frequency, double duration);
// Seconds since midnight with hundredths, advancing with the PC clock's tick (about 1/18.2 s).
float clockSeconds();
// The next value of the 24-bit sequence, in [0, 1).
float randomUnit();
void seedRandom(double value);
// A pause of `counts` counts; every count is the same length of modeled time.
void busyPause(int counts);

// --- Files ---------------------------------------------------------------------------------

// Makes the files just rewritten in the current directory last before the game goes on (where
// the disk does not already keep them). Returns 0, or the error number of the failure.
int persistFiles();

// --- Reports --------------------------------------------------------------------------------
// What the game tells its machine about the course of play, so that the harness can print a
// game's outcome and a recording can check a replay tick by tick. They draw nothing, cost no
// modeled time and give nothing back: a game runs the same whether anyone listens or not.

// The record of play as it stands at the end of a play tick.
struct PlayState {
    float x = 0, y = 0;    // the ball's upper left pixel
    float dx = 0, dy = 0;  // pixels per tick
    float level = 0;
    float timeLeft = 0;    // ticks
    float score = 0;
};

enum class GameEnd { TimeOut, Victory, Quit };

// A play tick is over: the ball has moved and is drawn again.
void reportPlayTick(const PlayState& state);
// The level has been won; `score` holds its ticks left already.
void reportLevelWon(float level, float score);
// The game is over, with its score and the level reached.
void reportGameEnded(float score, float level, GameEnd how);
// The name typed in the high-score entry, as the score file stores it.
void reportNameEntered(std::string_view name);
// The main menu is entered (at the start of each of its laps, before it draws): a client that
// plays one game at a time for the score board ends its round here once a game has ended.
void reportMenuEntered();

// --- Ends -------------------------------------------------------------------------------------

// Stops the sound, closes the window and ends the program with status 0. Does not return.
[[noreturn]] void endProgram();
// Ends the program as endProgram does when the window was closed (or the program interrupted, which
// ends it with an interrupted program's status instead of 0) since readLine began: readLine then
// gave the line as typed so far, as Enter would, and its caller calls this once it has stored what
// it asked for, so that a close while it stores it waits too. Returns at once otherwise; closes end
// the program at once again from here on.
void endIfClosed();
// The fatal error report: "<message> in module LULLAWAY at address SSSS:OOOO", an empty line,
// "Hit any key to return to system", a wait for one key, then the program ends with status 1.
// The two numbers only tell which step failed.
[[noreturn]] void fatalError(std::string_view message, std::uint16_t segment, std::uint16_t offset);

}  // namespace platform
