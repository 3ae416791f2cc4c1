// runInBrowser: the browser backend around the game, in the score file's folder of the
// browser's storage, started at the local time of day or the one the page's address asks for.
#include <emscripten.h>
#include <sys/stat.h>

#include <string>

#include "platform/web/browser.h"
#include "platform/machine/machine.h"
#include "platform/web/page_options.h"
#include "platform/web/web_backend.h"

namespace platform {

namespace {

EM_JS(double, pageTimeOfDayMs, (), {
    const now = new Date();
    return ((now.getHours() * 60 + now.getMinutes()) * 60 + now.getSeconds()) * 1000 + now.getMilliseconds();
});
EM_JS(int, pageQuery, (char* buffer, int size), { return stringToUTF8(location.search, buffer, size); });

}  // namespace

int runInBrowser(const std::function<void()>& program) {
    // Emscripten's file system starts with a umask of 0777: the score file would be made
    // without permissions and refused at its next rewrite.
    ::umask(022);
    char query[256] = "";
    pageQuery(query, sizeof query);
    const web::PageOptions options = web::parsePageOptions(query);
    const Nanos startOfDay = options.startOfDay.value_or(static_cast<Nanos>(pageTimeOfDayMs()) * NanosPerMilli);
    web::BrowserBackend backend(options);
    return runProgram(backend, startOfDay, program);
}

}  // namespace platform
