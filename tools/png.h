// A PNG file of 8-bit RGBA from 0xAARRGGBB pixels, row by row.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Empty when zlib fails.
std::string Png(const std::vector<uint32_t> &argb, int width, int height);
