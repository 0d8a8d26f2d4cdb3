// Exports written through gzip (export.ldif.gz): recognised by gzip's magic bytes, whatever the
// file's name, and inflated whole by zlib before they are read.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace treescan::client::ldif {

// The most bytes an export inflates to; a file that holds more is refused rather than filling
// memory (a small file can inflate to gigabytes).
constexpr size_t kMaxInflatedBytes = size_t{4} << 30;

// Whether bytes begin as a gzip stream does (RFC 1952: 1f 8b).
bool IsGzip(std::string_view bytes);

// The inflated bytes of every gzip member of bytes (as gunzip joins them), at most maxBytes of
// them; none with the reason ("not a complete gzip stream", "inflates to more than N bytes", or
// zlib's word for the fault) in reason.
std::optional<std::string> Inflate(std::string_view bytes, std::string& reason,
                                   size_t maxBytes = kMaxInflatedBytes);

// The text the first bytes of a gzip stream inflate to, at most maxBytes: what a look at the
// start of a compressed file needs. Empty when they do not inflate.
std::string InflateHead(std::string_view bytes, size_t maxBytes);

} // namespace treescan::client::ldif
