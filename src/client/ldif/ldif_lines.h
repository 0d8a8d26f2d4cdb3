// The lines of an LDIF text (RFC 2849): a line ends with LF or CR LF, or at the end of the text;
// a line starting with one space continues the line before it, the space dropped (folding).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace treescan::client::ldif {

struct Position {
    uint32_t line = 0;   // 1-based
    uint32_t column = 0; // 1-based, in bytes
};

// One line with the lines that continue it, unfolded. Reused from line to line, so that
// unfolding allocates only while its buffer grows.
class LogicalLine {
  public:
    std::string_view Text() const { return text_; }
    // The bytes the line spans in the text, from its first byte to the end of its last
    // continuation (the line end excluded).
    size_t Begin() const { return begin_; }
    size_t End() const { return end_; }
    uint32_t Line() const { return pieces_.front().position.line; }
    // Whether continuation lines were joined: the text is then no view into the scanned text
    // and lives only until the next line.
    bool Folded() const { return pieces_.size() > 1; }
    // Whether the line, its continuations joined, is longer than the scanner's longest line;
    // the text then holds only what came before the continuation that passed the length.
    bool TooLong() const { return tooLong_; }
    // Where the byte at offset of Text() stands in the text; offset Text().size() is just
    // after the last byte.
    Position PositionOf(size_t offset) const;

  private:
    friend class LineScanner;

    struct Piece {
        size_t offset; // where the piece starts in Text()
        Position position;
    };

    std::string_view text_;
    std::string unfolded_;
    std::vector<Piece> pieces_;
    size_t begin_ = 0;
    size_t end_ = 0;
    bool tooLong_ = false;
};

class LineScanner {
  public:
    // Scans text from the byte at begin, which starts line firstLine; a line longer than
    // maxLine bytes is not joined further (LogicalLine::TooLong).
    explicit LineScanner(std::string_view text, size_t begin = 0, uint32_t firstLine = 1,
                         size_t maxLine = SIZE_MAX)
        : text_(text), next_(begin), nextLine_(firstLine), maxLine_(maxLine) {}

    // The next logical line; false at the end of the text. An empty line (a record separator)
    // is never continued, so a line starting with a space after it, or at the start of the
    // text, comes out as a line of its own whose text starts with that space.
    bool Next(LogicalLine& line);

  private:
    // The physical line at next_ (without its line end), and advances past it.
    std::string_view TakePhysical();
    bool AtContinuation() const { return next_ < text_.size() && text_[next_] == ' '; }

    std::string_view text_;
    size_t next_;
    uint32_t nextLine_;
    size_t maxLine_;
};

} // namespace treescan::client::ldif
