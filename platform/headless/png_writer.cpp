/*
 * Turns a page of colour numbers into a palette PNG through libpng. writePagePng owns the file and
 * encode owns the libpng structures; errors reach encode by a long jump and go back to
 * writePagePng as false with a message. Only writePagePng throws, once the file is closed and
 * removed.
 */
#include "platform/headless/png_writer.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace platform::headless {

namespace {

struct Failure {
    char message[256] = "";
};

void onError(png_structp png, png_const_charp message) {
    auto* failure = static_cast<Failure*>(png_get_error_ptr(png));
    std::snprintf(failure->message, sizeof failure->message, "%s", message);
    // Does not return: control goes back to the setjmp in encode, with the message already copied.
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp, so nothing with a destructor lives in this frame.
// Returns false with the reason in `failure`.
bool encode(std::FILE* file, const Page& page, Failure& failure) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, onError, onWarning);
    if (png == nullptr) {
        std::snprintf(failure.message, sizeof failure.message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // Reached twice on an error: setjmp first gives 0, then nonzero after the jump. An empty
    // message means that onError never ran, so it was the info structure that could not be made.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        if (failure.message[0] == '\0') std::snprintf(failure.message, sizeof failure.message, "out of memory");
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, ScreenWidth, ScreenHeight, 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[16];
    for (int i = 0; i < 16; ++i) {
        const std::uint32_t rgb = egaPalette[i];
        // Each cast keeps the low 8 bits: 0xAA5500 gives red 0xAA, green 0x55 and blue 0.
        palette[i].red = static_cast<png_byte>(rgb >> 16);
        palette[i].green = static_cast<png_byte>(rgb >> 8);
        palette[i].blue = static_cast<png_byte>(rgb);
    }
    png_set_PLTE(png, info, palette, 16);
    png_write_info(png, info);
    png_byte row[ScreenWidth];
    for (int y = 0; y < ScreenHeight; ++y) {
        // Only colour numbers 0 to 15 exist in the palette.
        for (int x = 0; x < ScreenWidth; ++x) row[x] = page[y * ScreenWidth + x] & 15;
        png_write_row(png, row);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

void writePagePng(const std::string& path, const Page& page) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) throw FileError("cannot write " + path + ": " + std::strerror(errno));
    Failure failure;
    // Cleared so that a reason left by an earlier call is not blamed for this failure.
    errno = 0;
    bool written = encode(file, page, failure);
    // A failed write leaves its reason (a full disk, say) in errno; it says more than libpng's.
    int error = written ? 0 : errno;
    // The last bytes may still be in the stream's buffer, so a full disk can show only here or at
    // the close.
    if (written && std::fflush(file) != 0) {
        written = false;
        error = errno;
    }
    // Closes the file even after a failure, but takes the error only if all went well before, so
    // the first reason is kept.
    if (std::fclose(file) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) {
        std::remove(path.c_str());
        const std::string reason = error != 0 ? std::strerror(error) : failure.message;
        throw FileError("cannot write " + path + ": " + reason);
    }
}

}  // namespace platform::headless
