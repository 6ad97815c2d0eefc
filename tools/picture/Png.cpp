/*
 * Moves pictures between memory and PNG files through libpng, one row at a time through a buffer
 * of three bytes per pixel. Both directions open the file, create libpng's two structs, set a
 * setjmp point for its errors, and then handle header and rows in the order libpng demands. Alpha
 * is lost on the way: writing drops it and reading fills in 0xFF, so only opaque pictures survive
 * a round trip unchanged.
 */
#include "tools/picture/Png.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace numirax::picture {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

bool WritePng(const std::string& path, const Picture& picture) {
    // Checked before the file is opened, so a picture of the wrong size leaves an existing file
    // untouched. The cast widens the product beyond int.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.argb.size() != static_cast<std::size_t>(picture.width) * picture.height)
        return false;
    File file(std::fopen(path.c_str(), "wb"));
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // A null info covers failure of either create call; the destroy call accepts a null png.
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    std::vector<png_byte> row(static_cast<std::size_t>(picture.width) * 3);
    // libpng reports errors by jumping back here. The row buffer is built earlier so that the jump
    // skips no destructor.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.get());
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, picture.width, picture.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const std::uint32_t pixel = picture.argb[static_cast<std::size_t>(y) * picture.width + x];
            // The casts keep the low byte: 0x80123456 is stored as 0x12, 0x34, 0x56.
            row[x * 3] = static_cast<png_byte>(pixel >> 16);
            row[x * 3 + 1] = static_cast<png_byte>(pixel >> 8);
            row[x * 3 + 2] = static_cast<png_byte>(pixel);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Flushing brings out write errors still held in the buffer, since FileCloser ignores the
    // result of fclose.
    return std::fflush(file.get()) == 0;
}

std::optional<Picture> ReadPng(const std::string& path) {
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) return std::nullopt;
    png_byte signature[8];
    if (std::fread(signature, 1, 8, file.get()) != 8 || png_sig_cmp(signature, 0, 8) != 0) return std::nullopt;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return std::nullopt;
    }
    Picture picture;
    std::vector<png_byte> row;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return std::nullopt;
    }
    png_init_io(png, file.get());
    // The signature check has already consumed these eight bytes.
    png_set_sig_bytes(png, 8);
    png_read_info(png, info);
    // Whatever the file holds, read 8-bit RGB.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_strip_alpha(png);
    png_set_gray_to_rgb(png);
    // Applies the conversions to info, so that the row size below is that of the converted pixels.
    png_read_update_info(png, info);
    picture.width = static_cast<int>(png_get_image_width(png, info));
    picture.height = static_cast<int>(png_get_image_height(png, info));
    row.resize(png_get_rowbytes(png, info));
    picture.argb.resize(static_cast<std::size_t>(picture.width) * picture.height);
    for (int y = 0; y < picture.height; ++y) {
        png_read_row(png, row.data(), nullptr);
        for (int x = 0; x < picture.width; ++x)
            picture.argb[static_cast<std::size_t>(y) * picture.width + x] =
                0xFF000000u | static_cast<std::uint32_t>(row[x * 3]) << 16 | static_cast<std::uint32_t>(row[x * 3 + 1]) << 8 |
                row[x * 3 + 2];
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return picture;
}

}  // namespace numirax::picture
