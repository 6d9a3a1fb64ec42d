#include "save/SaveWords.h"

#include <vector>

namespace {

// The line before the file or folder that stopped a save: `othersStay`
// where files saved before it stay saved.
const char* stopLine(SaveStop stop, bool othersStay)
{
    switch (stop) {
    case SaveStop::FileUnreadable:
        return othersStay ? "\r\n\r\nThis file could not be read, so it was not saved:\r\n"
                          : "\r\n\r\nThis file could not be read, so nothing was saved:\r\n";
    case SaveStop::FolderInFilesPlace:
        return othersStay ? "\r\n\r\nA folder stands where this file must be saved, so it was not saved:\r\n"
                          : "\r\n\r\nA folder stands where this file must be saved, so nothing was saved:\r\n";
    case SaveStop::FolderUnlistable:
        return "\r\n\r\nThis folder could not be listed, so nothing was saved:\r\n";
    default:
        return nullptr;
    }
}

// The tip's line before the file or folder that would stop a save.
const char* tipStopLine(SaveStop stop)
{
    switch (stop) {
    case SaveStop::FileUnreadable:
        return "\r\nbut not while this file cannot be read:\r\n";
    case SaveStop::FolderInFilesPlace:
        return "\r\nbut not while a folder stands where this file must be saved:\r\n";
    case SaveStop::FolderUnlistable:
        return "\r\nbut not while this folder cannot be listed:\r\n";
    default:
        return nullptr;
    }
}

void appendLines(std::string& text, const std::vector<std::string>& lines)
{
    for (const std::string& line : lines) {
        text += "\r\n" + line;
    }
}

}  // namespace

std::string saveFailedText(const SaveResult& result)
{
    std::string text = "Make sure this program is located in your C&C 2 folder, the game is not running, and that "
                       "no files are write protected.";
    if (const char* line = stopLine(result.stop, result.othersStay)) {
        text += line + result.at;
    }
    if (result.stop == SaveStop::JunctionsUnguarded) {
        text += "\r\n\r\nWindows could not guard this elevated run against junctions, so nothing was saved. Run it "
                "without elevation.";
    }
    if (!result.notRestored.empty()) {
        text += result.notRestored.size() == 1
                    ? "\r\n\r\nThis file was changed and could not be put back as it was:"
                    : "\r\n\r\nThese files were changed and could not be put back as they were:";
        appendLines(text, result.notRestored);
    }
    if (!result.temporaries.empty()) {
        text += result.temporaries.size() == 1
                    ? "\r\n\r\nA temporary file could not be removed; you may delete it:"
                    : "\r\n\r\nTemporary files could not be removed; you may delete them:";
        appendLines(text, result.temporaries);
    }
    return text;
}

std::string saveTipText(const SavePreview& preview)
{
    std::string text;
    if (preview.targetIsCopy) {
        text = "Writes your own copy, the one the game reads:\r\n" + preview.target;
    } else if (!preview.copy.empty()) {
        text = "Writes " + preview.target +
               "\r\nIf Windows refuses, it writes your own copy instead, which the game then reads:\r\n" + preview.copy;
    } else {
        text = "Writes " + preview.target;
    }
    if (!preview.rendererFiles.empty()) {
        text += "\r\nand lets the game's renderer use that size:";
        appendLines(text, preview.rendererFiles);
    }
    if (const char* line = tipStopLine(preview.stop)) {
        text += line + preview.at;
    }
    return text;
}
