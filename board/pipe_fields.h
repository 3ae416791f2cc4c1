// What the server and its verifiers say to each other over their pipes: messages of fields,
// each field a 4-byte length and its bytes.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace board {

void putField(std::string& message, std::string_view field);
bool writeAll(int fd, std::string_view bytes);
// Reads one field, waiting at most until `deadline` (steady clock) when one is given.
bool getField(int fd, std::string& field, std::chrono::steady_clock::time_point* deadline = nullptr);

}  // namespace board
