#include "files/Paths.h"

#include <algorithm>

namespace paths {

std::string folderOf(std::string_view path)
{
    const std::size_t separator = path.find_last_of("\\/");
    return std::string(separator == std::string_view::npos ? std::string_view() : path.substr(0, separator));
}

std::string normalFolder(std::string folder)
{
    std::replace(folder.begin(), folder.end(), '/', '\\');
    while (folder.size() > 2 && folder.back() == '\\') {
        folder.pop_back();
    }
    return folder;
}

std::string joined(std::string folder, std::string_view name)
{
    const bool separated = folder.empty() || folder.back() == '\\' || folder.back() == '/';
    return folder.append(separated ? "" : "\\").append(name);
}

}  // namespace paths
