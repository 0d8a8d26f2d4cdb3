#include "client/snapshot/yaml_pieces.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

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
    // The next line, without its "\n": its offset in the text, its zero-based number, its bytes.
    void Line(size_t begin, size_t line, std::string_view bytes) {
        size_t indent = Indent(bytes.data(), bytes.size());
        if (indent == bytes.size() || bytes[indent] == '#')
            return; // blank or comment: part of whatever item it stands in
        bool item =
            bytes[indent] == '-' && (indent + 1 == bytes.size() || bytes[indent + 1] == ' ');
        // A line at an open sequence's column continues it only as another item.
        CloseAbove(indent, begin, line, !item);
        if (!item)
            return;
        OpenItem(begin, line, indent);
    }

    // The end of the text, of this many bytes and lines.
    void End(size_t size, size_t lines) { CloseAbove(0, size, lines, true); }

    std::vector<Item> items;
    std::vector<Sequence> sequences;
    std::vector<size_t> tops; // sequences outside any item

  private:
    void OpenItem(size_t begin, size_t line, size_t indent) {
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

constexpr size_t kFirstBufferBytes = size_t{1} << 20;

} // namespace

TextSurvey SurveyText(const SnapshotText& text, size_t longestLine, size_t pieceBytes) {
    TextSurvey survey;
    std::optional<Outline> outline;
    if (pieceBytes > 0)
        outline.emplace();
    // buffer[0, held) holds the text from offset bufferAt on: what is left of a line begun
    // earlier, then what was read after it.
    std::string buffer(kFirstBufferBytes, '\0');
    size_t bufferAt = 0;
    size_t held = 0;
    size_t line = 0;
    for (;;) {
        const ptrdiff_t got =
            text.Read(bufferAt + held, {buffer.data() + held, buffer.size() - held});
        if (got < 0) {
            survey.failure = errno;
            return survey;
        }
        held += static_cast<size_t>(got);
        const bool ended = held < buffer.size();
        const std::string_view read(buffer.data(), held);
        // Whole lines only, but at the end: a line break is never split between two rounds.
        const size_t whole = ended ? held : read.rfind('\n') + 1; // 0 when none ends here
        if (outline && HasOtherLineBreaks(read.substr(0, whole)))
            outline.reset();
        size_t start = 0;
        while (start < whole) {
            const size_t found = read.find('\n', start);
            const size_t end = found == std::string_view::npos ? held : found;
            if (end - start > longestLine) {
                survey.tooLongLine = line + 1;
                return survey;
            }
            if (outline)
                outline->Line(bufferAt + start, line, read.substr(start, end - start));
            ++line;
            start = end + 1;
        }
        if (held - std::min(start, held) > longestLine) {
            survey.tooLongLine = line + 1;
            return survey;
        }
        if (ended) {
            survey.bytes = bufferAt + held;
            break;
        }
        std::memmove(buffer.data(), buffer.data() + start, held - start);
        bufferAt += start;
        held -= start;
        if (held == buffer.size())
            buffer.resize(buffer.size() * 2); // room for more of a long line
    }
    if (outline) {
        outline->End(survey.bytes, line);
        survey.pieces = PieceChooser(*outline, pieceBytes).Choose();
    }
    return survey;
}

std::vector<YamlPiece> PlanYamlPieces(std::string_view text, size_t pieceBytes) {
    return SurveyText(SnapshotText(text), SIZE_MAX, pieceBytes).pieces;
}

} // namespace treescan::client
