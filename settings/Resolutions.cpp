#include "settings/Resolutions.h"

std::optional<std::size_t> findResolution(std::int32_t width, std::int32_t height)
{
    for (std::size_t row = 0; row < Resolutions.size(); ++row) {
        if (Resolutions[row].Width == width && Resolutions[row].Height == height) {
            return row;
        }
    }
    return std::nullopt;
}
