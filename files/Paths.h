// Windows paths as text, written one way: where folders are told apart and
// names joined to them. Paths are UTF-8, whatever the system spells them in.
#pragma once

#include <string>
#include <string_view>

namespace paths {

// The folder that holds `path`: everything before its last separator.
std::string folderOf(std::string_view path);

// One way of writing a folder, so that the same one is known as such
// however another program wrote it: backslashes throughout, none at the
// end ("E:/Games/" is "E:\Games", and a drive's root "E:\" is "E:").
std::string normalFolder(std::string folder);

// `name` (one name, or names joined by backslashes) in `folder`, with one
// backslash between them whether or not the folder ends in a separator; in
// no folder (empty), the name alone.
std::string joined(std::string folder, std::string_view name);

}  // namespace paths
