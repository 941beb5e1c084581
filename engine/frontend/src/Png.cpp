/*
 * Reads and writes pictures as tightly packed 8-bit RGBA through libpng's simplified API. Both
 * directions return false with a message in error when they fail, and both start from a zeroed
 * png_image with its version set, as libpng requires.
 */
#include "frontend/Png.h"

#include <png.h>

#include <cstring>

namespace engine::frontend {

// Pixels outside the picture read as transparent black. In a picture 3 wide, (1, 1) starts at byte
// (1 * 3 + 1) * 4 = 16.
Color Picture::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    const uint8_t* p =
        &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

bool WritePng(const std::string& file, const Picture& picture, std::string& error) {
    // libpng gets only a pointer, so the buffer must match the size exactly: 3 x 2 pixels need 24
    // bytes.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgba.size() != static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 4) {
        error = "no picture to write";
        return false;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, file.c_str(), 0, picture.rgba.data(), 0, nullptr)) {
        error = "cannot write \"" + file + "\" (" + image.message + ")";
        png_image_free(&image);
        return false;
    }
    return true;
}

bool ReadPng(const std::string& file, Picture& picture, std::string& error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) {
        error = "cannot read \"" + file + "\" (" + image.message + ")";
        return false;
    }
    // Set after the header is read, to ask for conversion to RGBA, and before PNG_IMAGE_SIZE,
    // which depends on it.
    image.format = PNG_FORMAT_RGBA;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgba.assign(PNG_IMAGE_SIZE(image), 0);
    // A failure here leaves the picture already resized and its old contents gone, unlike a
    // failure at the header.
    if (!png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr)) {
        error = "cannot read \"" + file + "\" (" + image.message + ")";
        png_image_free(&image);
        return false;
    }
    return true;
}

}  // namespace engine::frontend
