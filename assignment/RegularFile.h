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

// A file open for reading by its descriptor.
class TInputFile {
public:
    TInputFile(const TInputFile &) = delete;
    TInputFile &operator=(const TInputFile &) = delete;

    // Up to size bytes; 0 at the end of the file. Throws EInOutError.
    std::size_t Read(char *buffer, std::size_t size);

protected:
    TInputFile() = default;
    ~TInputFile() = default;
    int fd_ = -1;
};

// A regular file open for reading, named by a UTF-8 path. Anything else (a
// FIFO, a socket, a device, a folder) is refused at once, and the open never
// waits for a writer, so no read can block on what the name points to.
class TRegularFile : public TInputFile {
public:
    explicit TRegularFile(const std::string &fileName);
    ~TRegularFile();

    // The size the system gave when the file was opened.
    std::size_t Size() const { return size_; }

private:
    std::size_t size_ = 0;
};

// Standard input, byte for byte, whatever it is: a tool reads a pipe or a
// terminal there as readily as a file. Left open at the end.
class TStandardInput : public TInputFile {
public:
    TStandardInput();
};

// The whole file, refused with TFileError::TooLarge when it holds more than
// limit bytes.
std::string ReadRegularFile(const std::string &fileName, std::size_t limit);
