#include "client/snapshot/yaml_pieces.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace treescan::client {

namespace {

constexpr size_t kNone = static_cast<size_t>(-1);

// The spaces that start a line of this length, eight bytes at a time first: deep lines are
// indented by many.
size_t Indent(const char* line, size_t length) {
    constexpr uint64_t kSpaces = 0x2020202020202020;
    size_t indent = 0;
    for (; length - indent >= 8; indent += 8) {
        uint64_t word = 0;
        std::memcpy(&word, line + indent, sizeof word);
        if (uint64_t other = word ^ kSpaces; other != 0) {
            int first = std::endian::native == std::endian::little ? std::countr_zero(other)
                                                                   : std::countl_zero(other);
            return indent + static_cast<size_t>(first) / 8;
        }
    }
    while (indent < length && line[indent] == ' ')
        ++indent;
    return indent;
}

// An item of a block sequence as the lines show it, with the sequences inside it.
struct Item {
    size_t begin = 0;
    size_t end = 0;
    size_t line = 0;
    size_t endLine = 0;
    size_t next = kNone;       // the next item of the same sequence
    size_t firstChild = kNone; // the first sequence inside it
    size_t lastChild = kNone;
};

struct Sequence {
    size_t indent = 0;
    size_t firstItem = kNone;
    size_t next = kNone; // the next sequence inside the same item
};

struct OpenSequence {
    size_t sequence;
    size_t lastItem;
};

class Outline {
  public:
    explicit Outline(std::string_view text) : text_(text) {}

    // Reads the text line by line into items and sequences; the top sequences come first.
    void Read() {
        size_t line = 0;
        for (size_t at = 0; at < text_.size(); ++line) {
            const void* found = std::memchr(text_.data() + at, '\n', text_.size() - at);
            size_t lineEnd =
                found != nullptr
                    ? static_cast<size_t>(static_cast<const char*>(found) - text_.data())
                    : text_.size();
            Line(at, lineEnd, line);
            at = lineEnd + 1;
        }
        CloseAbove(0, text_.size(), line, true);
    }

    std::vector<Item> items;
    std::vector<Sequence> sequences;
    std::vector<size_t> tops; // sequences outside any item

  private:
    void Line(size_t begin, size_t end, size_t line) {
        size_t indent = Indent(text_.data() + begin, end - begin);
        size_t first = begin + indent;
        if (first == end || text_[first] == '#')
            return; // blank or comment: part of whatever item it stands in
        bool item = text_[first] == '-' && (first + 1 == end || text_[first + 1] == ' ');
        // A line at an open sequence's column continues it only as another item.
        CloseAbove(indent, begin, line, !item);
        if (!item)
            return;
        if (!open_.empty() && sequences[open_.back().sequence].indent == indent) {
            OpenSequence& sequence = open_.back();
            EndItem(sequence.lastItem, begin, line);
            items[sequence.lastItem].next = items.size();
            sequence.lastItem = items.size();
        } else {
            size_t parent = open_.empty() ? kNone : open_.back().lastItem;
            Sequence sequence;
            sequence.indent = indent;
            sequence.firstItem = items.size();
            sequences.push_back(sequence);
            size_t index = sequences.size() - 1;
            if (parent == kNone) {
                tops.push_back(index);
            } else {
                Item& holder = items[parent];
                if (holder.lastChild == kNone)
                    holder.firstChild = index;
                else
                    sequences[holder.lastChild].next = index;
                holder.lastChild = index;
            }
            open_.push_back({index, items.size()});
        }
        Item opened;
        opened.begin = begin;
        opened.line = line;
        items.push_back(opened);
    }

    // Ends the open sequences right of the column (and at it, when `atColumnToo`) at this line.
    void CloseAbove(size_t indent, size_t begin, size_t line, bool atColumnToo) {
        while (!open_.empty()) {
            size_t column = sequences[open_.back().sequence].indent;
            if (column < indent || (column == indent && !atColumnToo))
                break;
            EndItem(open_.back().lastItem, begin, line);
            open_.pop_back();
        }
    }

    void EndItem(size_t item, size_t end, size_t line) {
        items[item].end = end;
        items[item].endLine = line;
    }

    std::string_view text_;
    std::vector<OpenSequence> open_;
};

// Groups the items of each sequence into pieces, going into an item too large to be one.
class PieceChooser {
  public:
    PieceChooser(const Outline& outline, size_t pieceBytes)
        : outline_(outline), pieceBytes_(pieceBytes), smallest_(pieceBytes / 4) {}

    std::vector<YamlPiece> Choose() {
        // Depth first without recursion: nesting is as deep as the input makes it.
        struct Frame {
            size_t sequence;
            size_t item;
        };
        std::vector<Frame> frames;
        for (size_t top : outline_.tops) {
            frames.push_back({top, outline_.sequences[top].firstItem});
            StartGroup();
            while (!frames.empty()) {
                Frame& frame = frames.back();
                if (frame.item == kNone) {
                    Flush(outline_.sequences[frame.sequence].indent);
                    frames.pop_back();
                    continue;
                }
                const Item& item = outline_.items[frame.item];
                size_t indent = outline_.sequences[frame.sequence].indent;
                frame.item = item.next;
                size_t size = item.end - item.begin;
                if (size > pieceBytes_ && item.firstChild != kNone) {
                    Flush(indent);
                    // The item's sequences, first one on top; each one's group starts empty.
                    size_t depth = frames.size();
                    for (size_t child = item.firstChild; child != kNone;
                         child = outline_.sequences[child].next)
                        frames.push_back({child, outline_.sequences[child].firstItem});
                    std::reverse(frames.begin() + static_cast<std::ptrdiff_t>(depth), frames.end());
                    continue;
                }
                if (groupFirst_ != kNone && groupBytes_ + size > pieceBytes_)
                    Flush(indent);
                if (groupFirst_ == kNone)
                    groupFirst_ = static_cast<size_t>(&item - outline_.items.data());
                groupLast_ = static_cast<size_t>(&item - outline_.items.data());
                groupBytes_ += size;
            }
        }
        return std::move(pieces_);
    }

  private:
    void StartGroup() {
        groupFirst_ = groupLast_ = kNone;
        groupBytes_ = 0;
    }

    void Flush(size_t indent) {
        if (groupFirst_ != kNone && groupBytes_ >= smallest_) {
            const Item& first = outline_.items[groupFirst_];
            const Item& last = outline_.items[groupLast_];
            pieces_.push_back(
                {first.begin, last.end, first.line, last.endLine - first.line, indent});
        }
        StartGroup();
    }

    const Outline& outline_;
    size_t pieceBytes_;
    size_t smallest_;
    size_t groupFirst_ = kNone;
    size_t groupLast_ = kNone;
    size_t groupBytes_ = 0;
    std::vector<YamlPiece> pieces_;
};

bool HasOtherLineBreaks(std::string_view text) {
    return text.find('\r') != std::string_view::npos || text.find('\0') != std::string_view::npos ||
           text.find("\xC2\x85") != std::string_view::npos ||     // next line
           text.find("\xE2\x80\xA8") != std::string_view::npos || // line separator
           text.find("\xE2\x80\xA9") != std::string_view::npos;   // paragraph separator
}

} // namespace

std::vector<YamlPiece> PlanYamlPieces(std::string_view text, size_t pieceBytes) {
    if (pieceBytes == 0 || HasOtherLineBreaks(text))
        return {};
    Outline outline(text);
    outline.Read();
    return PieceChooser(outline, pieceBytes).Choose();
}

} // namespace treescan::client
