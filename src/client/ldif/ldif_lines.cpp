/*
 * Splits text into physical lines and joins folded ones, copying only when there is something to
 * join. Each piece keeps its source position, so an offset in the joined text maps back to a line
 * and column.
 */
#include "client/ldif/ldif_lines.h"

#include <algorithm>
#include <cstring>

namespace treescan::client::ldif {

Position LogicalLine::PositionOf(size_t offset) const {
    // Finds the last piece starting at or before offset. With pieces at 0 and 10, offset 12 lies
    // in the second, at column 2 + 2 = 4.
    auto after = std::upper_bound(pieces_.begin(), pieces_.end(), offset,
                                  [](size_t at, const Piece& piece) { return at < piece.offset; });
    const Piece& piece = *(after == pieces_.begin() ? after : after - 1);
    return {piece.position.line,
            piece.position.column + static_cast<uint32_t>(offset - piece.offset)};
}

std::string_view LineScanner::TakePhysical() {
    const char* start = text_.data() + next_;
    const size_t rest = text_.size() - next_;
    const void* newline = std::memchr(start, '\n', rest);
    size_t length = newline == nullptr ? rest : static_cast<const char*>(newline) - start;
    next_ += newline == nullptr ? length : length + 1;
    ++nextLine_;
    if (length > 0 && start[length - 1] == '\r')
        --length;
    return {start, length};
}

bool LineScanner::Next(LogicalLine& line) {
    if (next_ >= text_.size())
        return false;
    line.pieces_.clear();
    line.begin_ = next_;
    // Must come before TakePhysical, which moves nextLine_ on.
    line.pieces_.push_back({0, {nextLine_, 1}});
    std::string_view first = TakePhysical();
    line.text_ = first;
    // Measured from the view, as next_ is already past the line end.
    line.end_ = static_cast<size_t>(first.data() - text_.data()) + first.size();
    line.tooLong_ = first.size() > maxLine_;
    if (first.empty() || !AtContinuation() || line.tooLong_)
        return true;
    line.unfolded_.assign(first);
    while (AtContinuation()) {
        std::string_view piece = TakePhysical().substr(1);
        if (line.unfolded_.size() + piece.size() > maxLine_) {
            line.tooLong_ = true;
            break;
        }
        // The line was just taken, hence the minus one; column 2 skips the folding space.
        line.pieces_.push_back({line.unfolded_.size(), {nextLine_ - 1, 2}});
        line.unfolded_.append(piece);
        line.end_ = static_cast<size_t>(piece.data() - text_.data()) + piece.size();
    }
    // Set only after the loop, since appending can move the buffer.
    line.text_ = line.unfolded_;
    return true;
}

} // namespace treescan::client::ldif
