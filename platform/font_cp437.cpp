// Placeholder: blank glyphs until tools/make_font.py writes the real character set here.
#include "platform/font_cp437.h"

namespace platform {

const std::array<Glyph, 256> fontCp437{};

}  // namespace platform
