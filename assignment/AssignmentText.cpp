/*
 * Reads the first 28 lines of a level and joins them into one text without their line ends.
 * TFileReader loads the input in chunks of up to 64 KiB, and ReadAssignmentLines splits the bytes
 * at LF, CR or CR LF until the lines are full or the input ends. As the ends are dropped, a 1 and
 * a 2 on neighbouring lines reach the parser as 12.
 */
#include "AssignmentText.h"

#include <vector>

namespace {

// The unread bytes are those from pos_ up to end_. Only Peek loads the next chunk, so it must
// return a byte before Skip is called.
class TFileReader {
public:
    explicit TFileReader(TInputFile &file) : file_(file) {}

    // The next byte, or -1 at the end of the file.
    int Peek()
    {
        if (pos_ == end_ && !Fill())
            return -1;
        // Unsigned, so that byte 0xFF gives 255 and not the -1 of the end.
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
        end_ = file_.Read(buffer_.data(), buffer_.size());
        pos_ = 0;
        return end_ > 0;
    }

    TInputFile &file_;
    std::vector<char> buffer_ = std::vector<char>(64 * 1024);
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
};

} // namespace

TAssignmentLines ReadAssignmentLines(const std::string &fileName)
{
    TRegularFile file(fileName);
    return ReadAssignmentLines(file);
}

TAssignmentLines ReadAssignmentLines(TInputFile &input)
{
    TFileReader file(input);
    TAssignmentLines result;
    std::size_t consumed = 0;
    bool ended = false;
    for (std::string &line : result.lines) {
        while (!ended) {
            // Takes nothing when the chunk is used up; the Peek below then loads the next one and
            // the loop goes on with the same line.
            consumed += file.TakePlainRun(line);
            if (consumed > AssignmentReadLimit)
                throw EInOutError(TFileError::TooLarge, "Disk read error: the first 28 lines are longer than " +
                                                           std::to_string(AssignmentReadLimit >> 20) + " MiB");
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
                // Peek may load a chunk here, so a CR LF split between two chunks still counts as
                // one line end.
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
