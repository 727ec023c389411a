/*
 * Gathers text in one fixed buffer and hands it to the standard stream when the buffer fills, on a
 * flush and at destruction. Drain empties the buffer for all three, while a block too large to
 * hold is written directly. The first failed write sets failure_, which is never cleared, so no
 * later write is tried.
 */
#include "platform/OutputBuffer.h"

#include "platform/Terminal.h"

#include <cstring>
#include <string_view>

namespace Platform {
namespace {
// Large enough that a batch of short lines costs a write per few hundred files.
constexpr std::size_t BufferSize = 64 * 1024;
}  // namespace

OutputBuffer::OutputBuffer(Stream stream)
    : stream_(stream == Stream::Output ? StandardStream::Output : StandardStream::Error), buffer_(BufferSize)
{
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

OutputBuffer::~OutputBuffer()
{
    // The result is lost here: a caller that must know of a failed last write flushes first, then
    // asks OutputFailure.
    Drain();
}

bool OutputBuffer::SharedWithTheOther()
{
    return OutputAndErrorShareAFile();
}

bool OutputBuffer::IsTerminal() const
{
    return StandardStreamIsTerminal(stream_);
}

bool OutputBuffer::Drain()
{
    const std::size_t pending = static_cast<std::size_t>(pptr() - pbase());
    // Resets pptr, so pending is taken before it. Bytes of a failed write are dropped, not sent
    // again.
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    if (failure_ != Error::None)
        return false;
    if (pending > 0 && !WriteStandardStream(stream_, std::string_view(buffer_.data(), pending), failure_))
        return false;
    return true;
}

OutputBuffer::int_type OutputBuffer::overflow(int_type c)
{
    if (!Drain())
        return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

std::streamsize OutputBuffer::xsputn(const char* s, std::streamsize n)
{
    if (failure_ != Error::None)
        return 0;
    const auto size = static_cast<std::size_t>(n);
    // With 65,000 bytes held, 536 are free: 1,000 more drain the buffer, then start it afresh.
    if (size <= static_cast<std::size_t>(epptr() - pptr())) {
        std::memcpy(pptr(), s, size);
        pbump(static_cast<int>(n));
        return n;
    }
    if (!Drain())
        return 0;
    if (size >= buffer_.size()) {
        if (!WriteStandardStream(stream_, std::string_view(s, size), failure_))
            return 0;
        return n;
    }
    std::memcpy(pptr(), s, size);
    pbump(static_cast<int>(n));
    return n;
}

int OutputBuffer::sync()
{
    return Drain() ? 0 : -1;
}

Error OutputFailure(const std::streambuf* buffer)
{
    const auto* output = dynamic_cast<const OutputBuffer*>(buffer);
    return output ? output->Failure() : Error::None;
}

}  // namespace Platform
