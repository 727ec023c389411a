#pragma once

#include "platform/Error.h"
#include "platform/Terminal.h"

#include <streambuf>
#include <vector>

namespace Platform {

// Standard output or standard error as a stream buffer that remembers why a
// write failed (a closed pipe, a full disk), so that a command can stop and
// say so. After a failure it takes nothing more.
class OutputBuffer final : public std::streambuf {
public:
    enum class Stream { Output, Error };
    explicit OutputBuffer(Stream stream);
    ~OutputBuffer() override;
    OutputBuffer(const OutputBuffer&) = delete;
    OutputBuffer& operator=(const OutputBuffer&) = delete;

    Error Failure() const { return failure_; }
    // True when standard output and standard error are one open file (a
    // terminal, or one file for both): their order then matters.
    static bool SharedWithTheOther();
    // True when the stream is a terminal: a person reads it line by line.
    bool IsTerminal() const;

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

private:
    bool Drain();

    StandardStream stream_;
    std::vector<char> buffer_;
    Error failure_ = Error::None;
};

// The failure an output stream's buffer remembers; None for any other stream
// (one a test made), and for one that had no failure.
Error OutputFailure(const std::streambuf* buffer);

}  // namespace Platform
