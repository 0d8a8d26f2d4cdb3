// Exports written through gzip: every member inflated, streams cut short or damaged refused,
// and the bound on what a file may inflate to.
#include "client/ldif/gzip_text.h"

#include "support/named_case.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <zlib.h>

#include <optional>
#include <stdexcept>
#include <string>

namespace treescan::testing {
namespace {

using client::ldif::Inflate;
using client::ldif::InflateHead;
using client::ldif::IsGzip;

// text as one gzip member, as gzip writes it.
std::string Gzipped(const std::string& text) {
    // Zeroed members make zlib use its own allocator; they must be set before deflateInit2 reads
    // them.
    z_stream stream{};
    // Adding 16 to the window bits asks for a gzip header and trailer in place of zlib's.
    if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        throw std::runtime_error("deflateInit2");
    // The bound is asked for after the init, as it depends on the stream's settings. With this
    // much room a single Z_FINISH call can complete.
    std::string out(deflateBound(&stream, text.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    // avail_out is what was left unused, so the difference is the compressed length.
    out.resize(out.size() - stream.avail_out);
    // Comes before the check so that the stream's memory is released even when the throw follows.
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        throw std::runtime_error("deflate");
    return out;
}

const std::string kExport = "dn: dc=x\ndc: x\n\ndn: cn=a,dc=x\ncn: a\n";

struct InflateCase : NamedCase {
    std::string bytes;
    std::optional<std::string> text; // none: refused with reason
    std::string reason = {};
    size_t maxBytes = client::ldif::kMaxInflatedBytes;
};

// Changes one byte in the middle and leaves the leading magic bytes alone, so the result still
// passes IsGzip.
std::string Damaged(std::string bytes) {
    bytes[bytes.size() / 2] ^= 0x55;
    return bytes;
}

// These rows call Gzipped(kExport) during static initialization, which runs in order of
// definition, so kExport must stay above them.
const InflateCase kCases[] = {
    {{"one_member"}, Gzipped(kExport), kExport},
    {{"members_joined_as_cat_joins_them"},
     Gzipped("dn: dc=x\n") + Gzipped("dc: x\n"),
     std::string("dn: dc=x\ndc: x\n")},
    {{"large_text_over_several_chunks"},
     Gzipped(std::string(3 << 20, 'x')),
     std::string(3 << 20, 'x')},
    {{"cut_short"},
     Gzipped(kExport).substr(0, 20),
     std::nullopt,
     "not a complete gzip stream (cut short)"},
    {{"damaged"}, Damaged(Gzipped(kExport)), std::nullopt, "not a valid gzip stream"},
    {{"over_the_bound"}, Gzipped(kExport), std::nullopt, "inflates to more than 10 bytes", 10},
};

class InflateTest : public ::testing::TestWithParam<InflateCase> {};

TEST_P(InflateTest, InflatesOrSaysWhy) {
    const InflateCase& row = GetParam();
    // Holds for the refused rows too, as their starts are intact; only Inflate finds the damage.
    EXPECT_TRUE(IsGzip(row.bytes));
    std::string reason;
    std::optional<std::string> text = Inflate(row.bytes, reason, row.maxBytes);
    EXPECT_EQ(text, row.text);
    // Rows that succeed leave reason at its empty default, so a message set despite success fails
    // here.
    EXPECT_EQ(reason, row.reason);
}

INSTANTIATE_TEST_SUITE_P(Streams, InflateTest, ::testing::ValuesIn(kCases), CaseName());

TEST(GzipHead, TheStartOfAStreamInflatesWithoutItsEnd) {
    std::string text;
    for (int i = 0; i < 2000; ++i)
        text += "dn: cn=p" + std::to_string(i) + ",dc=x\ncn: p" + std::to_string(i) + "\n\n";
    const std::string whole = Gzipped(text);
    // Half the stream has no trailer and still yields the 64 bytes asked for.
    EXPECT_EQ(InflateHead(whole.substr(0, whole.size() / 2), 64), text.substr(0, 64));
    EXPECT_FALSE(IsGzip(kExport));
    // A lone first magic byte is not enough.
    EXPECT_FALSE(IsGzip("\x1f"));
}

} // namespace
} // namespace treescan::testing
