#include "AssignmentText.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <vector>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

std::string OpenErrorMessage(int err)
{
    switch (err) {
    case ENOENT: return "File not found";
    case ENOTDIR: return "Path not found";
    case EACCES:
    case EPERM:
    case EISDIR: return "Access denied";
    case EINVAL:
    case ENAMETOOLONG:
    case EILSEQ: return "Invalid filename";
    case EMFILE:
    case ENFILE: return "Too many open files";
    default: return "File access error " + std::to_string(err);
    }
}

#ifdef _WIN32
// Why the last open failed, in the system's own terms, where the C library's
// errno lumps causes together.
std::string LastOpenErrorMessage()
{
    switch (_doserrno) {
    case ERROR_FILE_NOT_FOUND: return "File not found";
    case ERROR_PATH_NOT_FOUND: return "Path not found";
    case ERROR_ACCESS_DENIED: return "Access denied";
    case ERROR_SHARING_VIOLATION: return "Sharing violation";
    case ERROR_INVALID_NAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY: return "Invalid filename";
    default: return OpenErrorMessage(errno);
    }
}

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

int OpenReadOnly(const std::string &fileName)
{
    return _wopen(WidePath(fileName).c_str(), _O_RDONLY | _O_BINARY);
}

long ReadSome(int fd, char *buffer, std::size_t size)
{
    return _read(fd, buffer, unsigned(size));
}

void Close(int fd) { _close(fd); }
#else
std::string LastOpenErrorMessage() { return OpenErrorMessage(errno); }

int OpenReadOnly(const std::string &fileName)
{
    int fd;
    do {
        fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

long ReadSome(int fd, char *buffer, std::size_t size)
{
    long n;
    do {
        n = long(::read(fd, buffer, size));
    } while (n < 0 && errno == EINTR);
    return n;
}

void Close(int fd) { ::close(fd); }
#endif

class TFileReader {
public:
    explicit TFileReader(const std::string &fileName)
    {
        fd_ = OpenReadOnly(fileName);
        if (fd_ < 0)
            throw EInOutError(fileName.empty() ? OpenErrorMessage(ENOENT) : LastOpenErrorMessage());
        struct stat info {};
        if (fstat(fd_, &info) == 0 && S_ISDIR(info.st_mode)) {
            Close(fd_);
            throw EInOutError(OpenErrorMessage(EISDIR));
        }
    }
    ~TFileReader() { Close(fd_); }
    TFileReader(const TFileReader &) = delete;
    TFileReader &operator=(const TFileReader &) = delete;

    // The next byte, or -1 at the end of the file.
    int Peek()
    {
        if (pos_ == end_ && !Fill())
            return -1;
        return static_cast<unsigned char>(buffer_[pos_]);
    }
    void Skip() { ++pos_; }
    // Bytes of the current chunk, up to the first line end or end mark.
    std::size_t TakePlainRun(std::string &line)
    {
        std::size_t i = pos_;
        while (i < end_) {
            const char c = buffer_[i];
            if (c == '\n' || c == '\r' || c == '\x1A')
                break;
            ++i;
        }
        line.append(buffer_.data() + pos_, i - pos_);
        const std::size_t taken = i - pos_;
        pos_ = i;
        return taken;
    }

private:
    bool Fill()
    {
        const long n = ReadSome(fd_, buffer_.data(), buffer_.size());
        if (n < 0)
            throw EInOutError(errno == EISDIR ? OpenErrorMessage(EISDIR) : "Disk read error");
        pos_ = 0;
        end_ = std::size_t(n);
        return n > 0;
    }

    int fd_ = -1;
    std::vector<char> buffer_ = std::vector<char>(64 * 1024);
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
};

} // namespace

TAssignmentLines ReadAssignmentLines(const std::string &fileName)
{
    TFileReader file(fileName);
    TAssignmentLines result;
    std::size_t consumed = 0;
    bool ended = false;
    for (std::string &line : result.lines) {
        while (!ended) {
            consumed += file.TakePlainRun(line);
            if (consumed > AssignmentReadLimit)
                throw EInOutError("Disk read error: the first 28 lines are longer than 16 MiB");
            const int c = file.Peek();
            if (c == -1 || c == 0x1A) {
                ended = true;
            } else if (c == '\n') {
                file.Skip();
                ++consumed;
                break;
            } else if (c == '\r') {
                file.Skip();
                ++consumed;
                if (file.Peek() == '\n') {
                    file.Skip();
                    ++consumed;
                }
                break;
            }
        }
    }
    if (!ended) {
        const int c = file.Peek();
        result.more = c != -1 && c != 0x1A;
    }
    return result;
}

std::string JoinAssignmentLines(const TAssignmentLines &lines)
{
    std::size_t size = 0;
    for (const std::string &line : lines.lines)
        size += line.size();
    std::string text;
    text.reserve(size);
    for (const std::string &line : lines.lines)
        text += line;
    return text;
}

std::string ReadAssignmentText(const std::string &fileName)
{
    return JoinAssignmentLines(ReadAssignmentLines(fileName));
}
