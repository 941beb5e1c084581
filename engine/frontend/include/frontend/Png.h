// PNG pictures: screenshots out, texture pictures and test checks in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine::frontend {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // rows from the top, 4 bytes a pixel

    Color At(int x, int y) const;  // x from the left, y from the top; 0..1 per channel
};

bool WritePng(const std::string& file, const Picture& picture, std::string& error);
bool ReadPng(const std::string& file, Picture& picture, std::string& error);

}  // namespace engine::frontend
