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
    SaveLeftovers(const std::string& message, std::vector<std::string> notRestored, std::vector<std::string> temporaries)
        : SettingsError(message), notRestored_(std::move(notRestored)), temporaries_(std::move(temporaries))
    {
    }
    [[nodiscard]] const std::vector<std::string>& notRestored() const { return notRestored_; }
    [[nodiscard]] const std::vector<std::string>& temporaries() const { return temporaries_; }

private:
    std::vector<std::string> notRestored_;
    std::vector<std::string> temporaries_;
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

inline std::string invalidTypeMessage(const std::string& valueName)
{
    return "Ung\xC3\xBCltiger Datentyp f\xC3\xBCr '" + valueName + "'";
}

inline std::string cannotFetchMessage(const std::string& valueName)
{
    return "Konnte Daten f\xC3\xBCr '" + valueName + "' nicht holen";
}

// A save stopped before it wrote anything, because a file whose bytes decide
// what it writes could not be read (another program held it without sharing
// reading, say): taking it for an empty file could lose what it holds.
class UnreadableFile : public SettingsError {
public:
    explicit UnreadableFile(std::string path) : SettingsError(cannotWriteMessage(path)), path_(std::move(path)) {}
    [[nodiscard]] const std::string& path() const { return path_; }

private:
    std::string path_;
};
