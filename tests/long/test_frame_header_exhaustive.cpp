// Every value of bytes 2 to 4 (2^24 headers) through the decoder, as it reads
// them from a file, and through the report, against the independent
// computation from the raw bits. Not part of `make test`: `make test-long`.

#include "support/FrameOracle.h"

#include "mpeginfo/FrameHeader.h"
#include "mpeginfo/Report.h"
#include "platform/File.h"
#include "support/PathFileSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

using namespace TaggerModule;

namespace {

// One file of four bytes; nothing else is needed for the decoder.
class FourByteFileSystem final : public TestSupport::PathFileSystem {
public:
    // Rewritten by the test before each read; an open file refers to this array and does not copy
    // it.
    std::array<std::uint8_t, 4> bytes{};

    std::unique_ptr<Platform::File> Open(const std::string&, Platform::Access, Platform::Error& error) override
    {
        error = Platform::Error::None;
        return std::make_unique<OpenFile>(bytes);
    }

private:
    class OpenFile final : public Platform::File {
    public:
        // Keeps a reference, so the file system must outlive the files it opens.
        explicit OpenFile(const std::array<std::uint8_t, 4>& b) : b_(b) {}
        std::uint64_t Size() const override { return b_.size(); }
        // Stops at the end of the buffer or of the four bytes, whichever comes first: a read of 4
        // at position 2 gives 2, and one at position 4 or later gives 0.
        std::size_t ReadAt(std::uint64_t position, std::span<std::uint8_t> buffer) override
        {
            std::size_t n = 0;
            for (; n < buffer.size() && position + n < b_.size(); ++n)
                buffer[n] = b_[position + n];
            return n;
        }
        std::size_t WriteAt(std::uint64_t, std::span<const std::uint8_t>) override { return 0; }
        bool Truncate(std::uint64_t) override { return false; }
        Platform::Error LastError() const override { return Platform::Error::None; }

    private:
        const std::array<std::uint8_t, 4>& b_;
    };
};

}  // namespace

// The 256 values of the second byte are shared out among threads, and each value covers the 65,536
// combinations of the last two. Failures are counted, not asserted one by one, so a broken decoder
// gives one message with an example.
TEST(FrameHeaderExhaustive, EveryHeaderDecodesAndReportsAsTheBitsSay)
{
    MP3Tag tag;
    tag.HasTag = true;
    tag.Title = u"Every header";
    tag.Genre = 255;

    // hardware_concurrency may return 0 when the number is unknown, hence the lower bound of one
    // thread; 16 is the upper bound.
    const unsigned threads = std::max(1u, std::min(16u, std::thread::hardware_concurrency()));
    std::atomic<unsigned> next{0};
    std::atomic<std::uint64_t> checked{0}, mismatches{0};
    std::mutex firstMutex;
    std::string first;

    // Each thread has a file system of its own, because its bytes are rewritten for every header.
    auto work = [&] {
        FourByteFileSystem fs;
        // fetch_add hands each value to exactly one thread. The counter runs past 255, and every
        // thread stops at the first value it gets from there.
        for (unsigned b2; (b2 = next.fetch_add(1)) < 256;) {
            // Counted locally and added to the shared totals once per second byte, so threads
            // don't contend for the atomics on every header.
            std::uint64_t local = 0, bad = 0;
            for (unsigned b3 = 0; b3 < 256; ++b3) {
                for (unsigned b4 = 0; b4 < 256; ++b4) {
                    // The first byte plays no part: vary it too.
                    fs.bytes = {static_cast<std::uint8_t>(b2 ^ b3 ^ b4), static_cast<std::uint8_t>(b2),
                                static_cast<std::uint8_t>(b3), static_cast<std::uint8_t>(b4)};
                    FrameHeader header;
                    const bool read = ReadFrameHeaderDetailed("/four", header, fs) == Platform::Error::None;
                    const auto want = TestSupport::ExpectedHeader(fs.bytes[1], fs.bytes[2], fs.bytes[3]);
                    // A failed read ends the comparison here, so the report is built only from a
                    // header that was read and matched.
                    const bool ok = read && header == want &&
                                    FileInfoReport(header, tag) ==
                                        TestSupport::ExpectedReport(fs.bytes[1], fs.bytes[2], fs.bytes[3], tag);
                    ++local;
                    if (!ok) {
                        ++bad;
                        // Taken only on a mismatch. The text kept is the first one recorded by any
                        // thread, which need not be the lowest header.
                        std::lock_guard lock(firstMutex);
                        if (first.empty())
                            first = "bytes 2-4 = " + std::to_string(b2) + " " + std::to_string(b3) + " " +
                                    std::to_string(b4);
                    }
                }
            }
            checked += local;
            mismatches += bad;
        }
    };
    std::vector<std::thread> pool;
    for (unsigned i = 0; i < threads; ++i)
        pool.emplace_back(work);
    // The joins make it sound to read `first` below without the mutex.
    for (auto& t : pool)
        t.join();

    // Shows that no header was skipped: 256 times 65,536 is 2^24. Without it, a loop that did
    // nothing would pass with no mismatches.
    EXPECT_EQ(checked.load(), 1ull << 24);
    EXPECT_EQ(mismatches.load(), 0u) << "first mismatch at " << first;
}
