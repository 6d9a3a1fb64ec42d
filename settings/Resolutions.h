// The ten screen resolutions the tool offers, in the order of the window's choices.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

struct TResolution {
    std::int32_t Width;
    std::int32_t Height;
};

// A caption colour as red, green and blue, 0 to 255 each.
struct TColour {
    std::uint8_t Red;
    std::uint8_t Green;
    std::uint8_t Blue;
};

inline constexpr std::size_t ResolutionCount = 10;

inline constexpr std::array<TResolution, ResolutionCount> Resolutions{{
    {640, 400},  {640, 480},   {800, 600},   {960, 720},   {1024, 768},
    {1152, 864}, {1280, 960},  {1280, 1024}, {1600, 1024}, {1600, 1200},
}};

// Choice i is shown as Captions[i] in CaptionColours[i]: green for the small
// modes through yellow and orange to red for the largest.
inline constexpr std::array<const char*, ResolutionCount> Captions{
    "640 x 400",  "640 x 480",  "800 x 600",   "960 x 720",   "1024 x 768",
    "1152 x 864", "1280 x 960", "1280 x 1024", "1600 x 1024", "1600 x 1200",
};

inline constexpr std::array<TColour, ResolutionCount> CaptionColours{{
    {0, 255, 0},   {0, 255, 0},   {0, 255, 0},   {240, 240, 0}, {242, 207, 0},
    {244, 180, 0}, {246, 140, 0}, {249, 100, 0}, {252, 53, 0},  {255, 0, 0},
}};

// The first row is also the value the game's file falls back to.
inline constexpr TResolution DefaultResolution = Resolutions[0];

// The row whose width and height both equal the pair; the rows are distinct,
// so there is at most one.
std::optional<std::size_t> findResolution(std::int32_t width, std::int32_t height);
