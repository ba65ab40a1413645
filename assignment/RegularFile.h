#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

// Why a file could not be opened or read, so that a tool can say it in its
// own words; the message stays the English one the error report shows.
enum class TFileError {
    NotFound,         // "File not found"
    PathNotFound,     // "Path not found"
    AccessDenied,     // "Access denied"
    IsDirectory,      // "Access denied", as the system says for a folder
    NotRegularFile,   // "Not a regular file": a FIFO, socket or device
    InvalidName,      // "Invalid filename"
    SymlinkLoop,      // "Too many levels of symbolic links"
    TooManyOpenFiles, // "Too many open files"
    SharingViolation, // "Sharing violation"
    TooLarge,         // longer than the reader's bound
    ReadError,        // "Disk read error"
    Other,            // the system's own text
};

// A file that cannot be opened or read. The message is the one the player
// sees in the error report ("File not found", "Access denied", ...).
class EInOutError : public std::runtime_error {
public:
    EInOutError(TFileError kind, const std::string &message) : std::runtime_error(message), kind_(kind) {}
    TFileError Kind() const { return kind_; }

private:
    TFileError kind_;
};

// A regular file open for reading, named by a UTF-8 path. Anything else (a
// FIFO, a socket, a device, a folder) is refused at once, and the open never
// waits for a writer, so no read can block on what the name points to.
class TRegularFile {
public:
    explicit TRegularFile(const std::string &fileName);
    ~TRegularFile();
    TRegularFile(const TRegularFile &) = delete;
    TRegularFile &operator=(const TRegularFile &) = delete;

    // Up to size bytes; 0 at the end of the file. Throws EInOutError.
    std::size_t Read(char *buffer, std::size_t size);
    // The size the system gave when the file was opened.
    std::size_t Size() const { return size_; }

private:
    int fd_ = -1;
    std::size_t size_ = 0;
};

// The whole file, refused with TFileError::TooLarge when it holds more than
// limit bytes.
std::string ReadRegularFile(const std::string &fileName, std::size_t limit);
