#include "client/ldif/base64.h"

#include <openssl/evp.h>

#include <algorithm>
#include <climits>

namespace treescan::client::ldif {

namespace {

bool IsBase64Character(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/';
}

} // namespace

bool DecodeBase64(std::string_view text, std::string& out) {
    out.clear();
    if (text.size() % 4 != 0 || text.size() > static_cast<size_t>(INT_MAX))
        return false;
    // EVP_DecodeBlock skips blanks at either end and decodes padding as zero bytes, so the
    // alphabet and the padding (at most two "=" at the end) are checked here.
    const size_t padding = text.ends_with("==") ? 2 : text.ends_with('=') ? 1 : 0;
    if (!std::all_of(text.begin(), text.end() - padding, IsBase64Character))
        return false;
    if (text.empty())
        return true;
    out.resize(text.size() / 4 * 3);
    const int decoded = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                        reinterpret_cast<const unsigned char*>(text.data()),
                                        static_cast<int>(text.size()));
    if (decoded < 0)
        return false;
    out.resize(static_cast<size_t>(decoded) - padding);
    return true;
}

} // namespace treescan::client::ldif
