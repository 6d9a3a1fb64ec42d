// The one kind of error the program's own code raises; its message is what
// the player is shown.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A save the system refused for want of access rights: what a standard user
// meets in a folder that Windows protects, such as Program Files. A read-only
// file, a file held open or a full disk is not this.
class AccessDenied : public SettingsError {
public:
    using SettingsError::SettingsError;
};

// A failed save that left something behind for the player to see to, named
// so that they can find it: files it had changed and could not put back as
// they were, and temporary files it could not remove.
class SaveLeftovers : public SettingsError {
public:
    SaveLeftovers(const std::string& message, std::vector<std::string> notRestored, std::vector<std::string> temporaries,
                  std::string unreadable = {})
        : SettingsError(message),
          notRestored_(std::move(notRestored)),
          temporaries_(std::move(temporaries)),
          unreadable_(std::move(unreadable))
    {
    }
    [[nodiscard]] const std::vector<std::string>& notRestored() const { return notRestored_; }
    [[nodiscard]] const std::vector<std::string>& temporaries() const { return temporaries_; }
    // The file that stopped the save because it could not be read at its
    // own save; empty where the save failed otherwise.
    [[nodiscard]] const std::string& unreadable() const { return unreadable_; }

private:
    std::vector<std::string> notRestored_;
    std::vector<std::string> temporaries_;
    std::string unreadable_;
};

// A failed save of one file whose temporary file could not be removed.
class TemporaryFileLeft : public SaveLeftovers {
public:
    TemporaryFileLeft(const std::string& message, std::string temporary)
        : SaveLeftovers(message, {}, {std::move(temporary)})
    {
    }
    [[nodiscard]] const std::string& temporary() const { return temporaries().front(); }
};

// The messages, in the wording the tool has always used. Like paths, texts
// are UTF-8: a message may name a path, and the system shows it through its
// Unicode calls, so it reads the same whatever the system's code page.
inline std::string cannotWriteMessage(const std::string& path)
{
    return "Kann nicht nach " + path + " schreiben";
}

inline std::string cannotReadMessage(const std::string& path)
{
    return "Kann " + path + " nicht lesen";
}

inline std::string cannotListMessage(const std::string& folder)
{
    return "Kann " + folder + " nicht auflisten";
}

inline std::string invalidTypeMessage(const std::string& valueName)
{
    return "Ung\xC3\xBCltiger Datentyp f\xC3\xBCr '" + valueName + "'";
}

inline std::string cannotFetchMessage(const std::string& valueName)
{
    return "Konnte Daten f\xC3\xBCr '" + valueName + "' nicht holen";
}

// A save stopped because a file whose bytes decide what it writes could not
// be read (another program held it without sharing reading, say): taking it
// for an empty file could lose what it holds. Thrown before anything is
// written, or at the file's own save.
class UnreadableFile : public SettingsError {
public:
    explicit UnreadableFile(const std::string& path) : SettingsError(cannotReadMessage(path)), path_(path) {}
    [[nodiscard]] const std::string& path() const { return path_; }

private:
    std::string path_;
};

// A save stopped before it wrote anything, because a folder whose files
// decide what it writes could not be listed: taking it for an empty one
// could leave a file in it without the change it needs.
class UnlistableFolder : public SettingsError {
public:
    explicit UnlistableFolder(const std::string& folder) : SettingsError(cannotListMessage(folder)), path_(folder) {}
    [[nodiscard]] const std::string& path() const { return path_; }

private:
    std::string path_;
};
