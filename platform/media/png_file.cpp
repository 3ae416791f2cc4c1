/*
 * Encodes a page or an array of colours as a PNG file through libpng. The public functions
 * describe their input in a Picture; write() opens the file and encode() sends it through libpng,
 * with fillRow() preparing each row. An error inside libpng jumps back into encode(), which
 * returns it as a message, so that write() can throw from outside libpng's calls. If encoding,
 * flushing or closing fails, the unfinished file is removed.
 */
#include "platform/media/png_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace platform::media {

namespace {

// Belongs to write(), outside the frame that calls setjmp, so the message that onError() stores is
// still valid after the jump.
struct Failure {
    char message[256] = "";
};

void onError(png_structp png, png_const_charp message) {
    auto* failure = static_cast<Failure*>(png_get_error_ptr(png));
    std::snprintf(failure->message, sizeof failure->message, "%s", message);
    png_longjmp(png, 1);
}

// An empty handler rather than a null one, with which libpng would print its warnings to stderr.
void onWarning(png_structp, png_const_charp) {}

// What goes into the file: its header and palette, and each row's bytes.
struct Picture {
    int width = 0, height = 0;
    int colourType = PNG_COLOR_TYPE_PALETTE;
    // A non-null page takes precedence over pixels. Both only borrow the caller's data, which has
    // to live until write() returns.
    const Page* page = nullptr;                     // palette: the colour numbers
    std::span<const std::uint32_t> pixels;          // RGB: 0xXXRRGGBB; RGBA: 0xAARRGGBB

    int bytesPerPixel() const {
        if (page != nullptr) return 1;
        return colourType == PNG_COLOR_TYPE_RGB_ALPHA ? 4 : 3;
    }
};

// One row in the file's bytes.
void fillRow(const Picture& picture, int y, std::vector<png_byte>& row) {
    if (picture.page != nullptr) {
        // Only colour numbers 0 to 15 exist in the palette.
        for (int x = 0; x < picture.width; ++x) row[x] = (*picture.page)[y * ScreenWidth + x] & 15;
        return;
    }
    const std::uint32_t* in = picture.pixels.data() + static_cast<std::size_t>(y) * picture.width;
    const int n = picture.bytesPerPixel();
    for (int x = 0; x < picture.width; ++x) {
        // The pixel 0x80FF4020 becomes FF 40 20, followed by 80 in an RGBA row.
        row[n * x] = static_cast<png_byte>(in[x] >> 16);
        row[n * x + 1] = static_cast<png_byte>(in[x] >> 8);
        row[n * x + 2] = static_cast<png_byte>(in[x]);
        if (n == 4) row[n * x + 3] = static_cast<png_byte>(in[x] >> 24);
    }
}

// libpng reports errors by longjmp, so nothing with a destructor is made in this frame after
// the jump point. Returns false with the reason in `failure`.
bool encode(std::FILE* file, const Picture& picture, std::vector<png_byte>& row, Failure& failure) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, onError, onWarning);
    if (png == nullptr) {
        std::snprintf(failure.message, sizeof failure.message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // An error in a later libpng call arrives here with setjmp returning non-zero. png and info
    // are not changed between setjmp and such a jump, so both still hold for the clean-up. An
    // empty message means that the info struct could not be made.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        if (failure.message[0] == '\0') std::snprintf(failure.message, sizeof failure.message, "out of memory");
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, picture.width, picture.height, 8, picture.colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (picture.colourType == PNG_COLOR_TYPE_PALETTE) {
        png_color palette[16];
        for (int i = 0; i < 16; ++i) {
            const std::uint32_t rgb = egaPalette[i];
            palette[i].red = static_cast<png_byte>(rgb >> 16);
            palette[i].green = static_cast<png_byte>(rgb >> 8);
            palette[i].blue = static_cast<png_byte>(rgb);
        }
        png_set_PLTE(png, info, palette, 16);
    }
    png_write_info(png, info);
    for (int y = 0; y < picture.height; ++y) {
        fillRow(picture, y, row);
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

void write(const std::string& path, const Picture& picture, Existing existing) {
    // O_EXCL makes the test for an existing file and its creation one step, so Keep cannot
    // overwrite a file that appears in between. The last set leaves out O_TRUNC so that nothing is
    // emptied before the check below; O_NOFOLLOW refuses a link as the path's last part, and
    // O_NONBLOCK keeps the open from waiting on a pipe without a reader.
    const int flags = existing == Existing::Keep    ? O_WRONLY | O_CREAT | O_CLOEXEC | O_EXCL
                      : existing == Existing::Replace ? O_WRONLY | O_CREAT | O_CLOEXEC | O_TRUNC
                                                      : O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    int fd = ::open(path.c_str(), flags, 0666);
    if (fd >= 0 && existing == Existing::ReplaceRegular) {
        // Emptied only once it is known to be a regular file: no device or pipe is written to.
        struct stat info {};
        // fstat looks at the opened file, not at the path, so the file checked is the one written.
        const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
        if (!regular || ::ftruncate(fd, 0) != 0) {
            ::close(fd);
            fd = -1;
            errno = regular ? errno : EEXIST;
        }
    }
    std::FILE* file = fd < 0 ? nullptr : ::fdopen(fd, "wb");
    if (file == nullptr) {
        const int error = errno;
        if (fd >= 0) ::close(fd);
        throw FileError("cannot write " + path + ": " + std::strerror(error), error);
    }
    std::vector<png_byte> row(static_cast<std::size_t>(picture.width) * picture.bytesPerPixel());
    Failure failure;
    // Cleared so that a value left by an earlier call is not taken for the reason of this failure.
    errno = 0;
    bool written = encode(file, picture, row, failure);
    // A failed write leaves its reason (a full disk, say) in errno; it says more than libpng's.
    int error = written ? 0 : errno;
    // Bytes may still sit in the stream's buffer, so a full disk can show up only here or at
    // fclose.
    if (written && std::fflush(file) != 0) {
        written = false;
        error = errno;
    }
    if (std::fclose(file) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) {
        // Under Keep this call created the file itself, so no older file is lost.
        std::remove(path.c_str());
        const std::string reason = error != 0 ? std::strerror(error) : failure.message;
        throw FileError("cannot write " + path + ": " + reason, error);
    }
}

}  // namespace

void writePagePng(const std::string& path, const Page& page, Existing existing) {
    Picture picture;
    picture.width = ScreenWidth;
    picture.height = ScreenHeight;
    picture.page = &page;
    write(path, picture, existing);
}

namespace {

void writeColourPng(const std::string& path, std::span<const std::uint32_t> pixels, int width, int height,
                    int colourType, Existing existing) {
    // The signs are tested before the cast, which would turn a negative width into a huge size.
    // Throwing before the file is opened leaves one already at the path as it was.
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<std::size_t>(width) * height)
        throw FileError("cannot write " + path + ": the picture's size does not match its pixels", EINVAL);
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.colourType = colourType;
    picture.pixels = pixels;
    write(path, picture, existing);
}

}  // namespace

void writeRgbPng(const std::string& path, std::span<const std::uint32_t> pixels, int width, int height,
                 Existing existing) {
    writeColourPng(path, pixels, width, height, PNG_COLOR_TYPE_RGB, existing);
}

void writeRgbaPng(const std::string& path, std::span<const std::uint32_t> pixels, int width, int height,
                  Existing existing) {
    writeColourPng(path, pixels, width, height, PNG_COLOR_TYPE_RGB_ALPHA, existing);
}

}  // namespace platform::media
