/*
 * Builds two HTML pages as strings: a table of ranked scores, and a small page that forwards the
 * browser to the player with one recording in its address. Both embed the same inline style sheet
 * and keep no state between calls. The score table is finished on the server, while the replay
 * page only carries a script that fetches the game by its id.
 */
#include "board/board_page.h"

#include "board/name_text.h"

namespace board {

namespace {

// The EGA colours the score board uses: 0 black, 7 grey, 8 dark grey, 14 yellow, 15 white, 10 green.
constexpr const char* Style = R"(<style>
body { background: #000; color: #fff; font-family: "Perfect DOS VGA 437", "Px437 IBM VGA8", monospace; margin: 2em; }
.frame { width: 40em; margin: auto; padding: 1em 2em; border: 5px solid #aaa; outline: 2px solid #555;
         box-shadow: inset 0 0 0 1px #555, 0 0 0 4px #555; }
h1 { font-size: 1em; font-weight: normal; text-align: center; padding-bottom: .6em; border-bottom: 5px ridge #aaa; }
table { width: 100%; border-collapse: collapse; }
td { padding: .15em .5em; white-space: pre; }
td.score, td.level { text-align: right; }
tr.best td, tr.best a { color: #ff5; }
a { color: #fff; text-decoration: none; }
a:hover { text-decoration: underline; }
.name { color: #5f5; }
p { text-align: center; }
</style>)";

}  // namespace

// Rows come out in the order given, so the caller must pass entries already sorted, with `first`
// as the rank of the first one.
std::string boardPage(const std::vector<Entry>& entries, long first) {
    std::string page = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                       "<title>Lullaway score board</title>";
    page += Style;
    page += "</head><body><div class=\"frame\"><h1>High Scores</h1><table>\n";
    // Ranks are counted, not read from the entries: with `first` 11, three entries show 11, 12 and
    // 13, and none gets the highlight kept for rank 1. Equal scores still get different ranks.
    long rank = first;
    for (const Entry& e : entries) {
        page += rank == 1 ? "<tr class=\"best\">" : "<tr>";
        // The name is the only free text in a row, so it goes through htmlEscaped; the other
        // values are numbers turned to text.
        page += "<td>" + std::to_string(rank) + ".</td><td><a href=\"/games/" + std::to_string(e.id) + "\">" +
                htmlEscaped(e.name) + "</a></td><td class=\"score\">" + std::to_string(e.score) +
                "</td><td class=\"level\">level " + std::to_string(e.level) + "</td></tr>\n";
        ++rank;
    }
    if (entries.empty()) page += "<tr><td>No game has been sent to the board yet.</td></tr>\n";
    page += "</table></div><p>Press <a class=\"name\" href=\"/play/\">Lullaway</a> to play a game for the board.</p>"
            "</body></html>\n";
    return page;
}

// The id goes into the script as a bare number. btoa accepts only characters up to 255, hence one
// character per byte. location.replace keeps this page out of the history, so Back does not land
// here and forward again.
std::string replayPage(std::int64_t id) {
    // The page opens a recording from its address: #replay= and the text deflated (zlib's format,
    // the CompressionStream's 'deflate', as the page's own links have it) in base64url.
    return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Lullaway replay</title>" +
           std::string(Style) +
           "</head><body><p>Opening the replay...</p><script>\n"
           "(async () => {\n"
           "  const game = await (await fetch('/api/games/" + std::to_string(id) + "')).json();\n"
           "  const packed = new Blob([game.recording]).stream().pipeThrough(new CompressionStream('deflate'));\n"
           "  const bytes = new Uint8Array(await new Response(packed).arrayBuffer());\n"
           "  let text = ''; for (const b of bytes) text += String.fromCharCode(b);\n"
           "  location.replace('/play/#replay=' + btoa(text).replace(/\\+/g, '-').replace(/\\//g, '_').replace(/=+$/, ''));\n"
           "})().catch(() => { document.querySelector('p').textContent = 'This replay cannot be opened.'; });\n"
           "</script></body></html>\n";
}

}  // namespace board
