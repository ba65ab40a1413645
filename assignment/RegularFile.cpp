#include "RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

[[noreturn]] void Fail(TFileError kind)
{
    switch (kind) {
    case TFileError::NotFound: throw EInOutError(kind, "File not found");
    case TFileError::PathNotFound: throw EInOutError(kind, "Path not found");
    case TFileError::AccessDenied:
    case TFileError::IsDirectory: throw EInOutError(kind, "Access denied");
    case TFileError::NotRegularFile: throw EInOutError(kind, "Not a regular file");
    case TFileError::InvalidName: throw EInOutError(kind, "Invalid filename");
    case TFileError::SymlinkLoop: throw EInOutError(kind, "Too many levels of symbolic links");
    case TFileError::TooManyOpenFiles: throw EInOutError(kind, "Too many open files");
    case TFileError::SharingViolation: throw EInOutError(kind, "Sharing violation");
    case TFileError::TooLarge: throw EInOutError(kind, "Disk read error: the file is too large");
    case TFileError::ReadError:
    case TFileError::Other: break;
    }
    throw EInOutError(TFileError::ReadError, "Disk read error");
}

[[noreturn]] void FailWithErrno(int err)
{
    switch (err) {
    case ENOENT: Fail(TFileError::NotFound);
    case ENOTDIR: Fail(TFileError::PathNotFound);
    case EACCES:
    case EPERM: Fail(TFileError::AccessDenied);
    case EISDIR: Fail(TFileError::IsDirectory);
    case ENXIO:
    case ENODEV: Fail(TFileError::NotRegularFile);
    case EINVAL:
    case ENAMETOOLONG:
    case EILSEQ: Fail(TFileError::InvalidName);
    case ELOOP: Fail(TFileError::SymlinkLoop);
    case EMFILE:
    case ENFILE: Fail(TFileError::TooManyOpenFiles);
    case EIO: Fail(TFileError::ReadError);
    default: {
        // Whatever else the system says, in its words rather than a number.
        std::string text = std::strerror(err);
        throw EInOutError(TFileError::Other, text.empty() ? "File access error" : text);
    }
    }
}

#ifdef _WIN32
std::wstring WidePath(const std::string &utf8)
{
    std::wstring wide;
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    wide.resize(std::size_t(n));
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), n);
    // Long absolute paths open only in the \\?\ form, which takes no "/"
    // and no relative parts; the path is opened as given, never cut.
    if (wide.size() >= MAX_PATH - 12 && wide.rfind(L"\\\\", 0) != 0) {
        std::wstring full(32768, L'\0');
        const DWORD len = GetFullPathNameW(wide.c_str(), DWORD(full.size()), full.data(), nullptr);
        if (len > 0 && len < full.size()) {
            full.resize(len);
            wide = L"\\\\?\\" + full;
        }
    }
    return wide;
}

// Why the last open failed, in the system's own terms, where the C library's
// errno lumps causes together.
[[noreturn]] void FailOpen(const std::wstring &path)
{
    switch (_doserrno) {
    case ERROR_FILE_NOT_FOUND: Fail(TFileError::NotFound);
    case ERROR_PATH_NOT_FOUND: Fail(TFileError::PathNotFound);
    case ERROR_ACCESS_DENIED: {
        const DWORD attributes = GetFileAttributesW(path.c_str());
        Fail(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)
                 ? TFileError::IsDirectory
                 : TFileError::AccessDenied);
    }
    case ERROR_SHARING_VIOLATION: Fail(TFileError::SharingViolation);
    case ERROR_INVALID_NAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY: Fail(TFileError::InvalidName);
    case ERROR_CANT_RESOLVE_FILENAME: Fail(TFileError::SymlinkLoop);
    case ERROR_PIPE_BUSY: Fail(TFileError::NotRegularFile);
    default: FailWithErrno(errno);
    }
}
#endif

} // namespace

TRegularFile::TRegularFile(const std::string &fileName)
{
    if (fileName.empty())
        Fail(TFileError::NotFound);
#ifdef _WIN32
    const std::wstring path = WidePath(fileName);
    fd_ = _wopen(path.c_str(), _O_RDONLY | _O_BINARY);
    if (fd_ < 0)
        FailOpen(path);
    // Pipes, consoles and devices such as CON or NUL are not disk files.
    const DWORD type = GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(fd_)));
    struct _stat64 info {};
    if (type != FILE_TYPE_DISK || _fstat64(fd_, &info) != 0) {
        _close(fd_);
        Fail(TFileError::NotRegularFile);
    }
#else
    // Without O_NONBLOCK the open of a FIFO waits for a writer; for the
    // regular files that are read it changes nothing.
    do {
        fd_ = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0)
        FailWithErrno(errno);
    struct stat info {};
    if (fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        const bool folder = S_ISDIR(info.st_mode);
        ::close(fd_);
        Fail(folder ? TFileError::IsDirectory : TFileError::NotRegularFile);
    }
#endif
    size_ = info.st_size > 0 ? std::size_t(info.st_size) : 0;
}

TRegularFile::~TRegularFile()
{
#ifdef _WIN32
    _close(fd_);
#else
    ::close(fd_);
#endif
}

TStandardInput::TStandardInput()
{
#ifdef _WIN32
    // In text mode the C library would turn CR LF into LF and stop at 1A
    // itself; the line reader does both as for any file.
    fd_ = _fileno(stdin);
    _setmode(fd_, _O_BINARY);
#else
    fd_ = STDIN_FILENO;
#endif
}

std::size_t TInputFile::Read(char *buffer, std::size_t size)
{
#ifdef _WIN32
    const int n = _read(fd_, buffer, unsigned(std::min<std::size_t>(size, 1u << 30)));
#else
    ssize_t n;
    do {
        n = ::read(fd_, buffer, size);
    } while (n < 0 && errno == EINTR);
#endif
    if (n < 0)
        Fail(TFileError::ReadError);
    return std::size_t(n);
}

std::string ReadRegularFile(const std::string &fileName, std::size_t limit)
{
    TRegularFile file(fileName);
    if (file.Size() > limit)
        Fail(TFileError::TooLarge);
    // One byte more than the system's size: a file that grew since shows as
    // too large, and a short read of a regular file is its end.
    std::string bytes(file.Size() + 1, '\0');
    std::size_t used = 0;
    for (;;) {
        if (used == bytes.size()) {
            if (bytes.size() > limit)
                Fail(TFileError::TooLarge);
            bytes.resize(std::min(bytes.size() * 2, limit + 1));
        }
        const std::size_t want = bytes.size() - used;
        const std::size_t n = file.Read(bytes.data() + used, want);
        used += n;
        if (n < want)
            break;
    }
    if (used > limit)
        Fail(TFileError::TooLarge);
    bytes.resize(used);
    return bytes;
}
