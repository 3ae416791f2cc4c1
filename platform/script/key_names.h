// The names of keys in a replay script ("y", "enter", "f10", "code:130", "scan:59"), both ways:
// the harness's parser reads them and the recorder writes them. Every key text that pollKey can
// give has a name, so any session can be written down.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::script {

// The key text for a key name, or nothing for a name that means no key.
std::optional<std::string> keyForName(std::string_view name);

// The name of a key text (the inverse of keyForName), or nothing for the empty text and for
// texts that no key gives (several characters, NUL alone).
std::optional<std::string> nameForKey(std::string_view key);

}  // namespace platform::script
