// The file system through the Windows API, as the program uses it on Windows
// and under Wine: every path through the Unicode (W) calls.
#pragma once

#include "settings/FileSystem.h"

class Win32FileSystem : public FileSystem {
public:
    // How a save waits between its tries while another program holds the
    // file: the window passes one that keeps it painting.
    using Pause = void (*)(unsigned milliseconds);
    static void sleepFor(unsigned milliseconds);

    explicit Win32FileSystem(Pause pause = sleepFor) : pause_(pause) {}

    [[nodiscard]] bool isFile(const std::string& path) const override;
    [[nodiscard]] FileContents read(const std::string& path) const override;
    void replace(const std::string& path, std::string_view bytes, const std::string& attributesOf = {}) override;
    void createFolders(const std::string& folder) override;
    [[nodiscard]] std::string fullPath(const std::string& path) const override;

private:
    Pause pause_;
};
