/*
 * Turns parser events, from libyaml directly or from a parser in pieces, into nodes that the
 * caller pulls one by one. Peek keeps at most one event pending and Consume releases it; the
 * reading methods build on these two. Callers use BeginDocument, then Next and AtCollectionEnd,
 * then EndDocument. Faults in the text are thrown as SnapshotError, lack of memory as
 * std::bad_alloc, and pieces that run out as PiecesDoNotHold.
 */
#include "client/snapshot/yaml_event_reader.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace treescan::client {

void Fail(SourcePos pos, std::string message) {
    throw SnapshotError{pos, std::move(message), {}};
}

// Only a plain scalar can be null: a quoted "null" or "" stays a text.
bool YamlNode::IsNull() const {
    return kind == NodeKind::Scalar && plain &&
           (text.empty() || text == "~" || text == "null" || text == "Null" || text == "NULL");
}

namespace {

// libyaml counts lines and columns from 0, SourcePos from 1, so the first character is 1:1.
SourcePos PosOf(const yaml_mark_t& mark) {
    return {static_cast<int>(mark.line) + 1, static_cast<int>(mark.column) + 1};
}

// Line and column of a byte offset, for the reader's errors, which carry only an offset; the
// text is read again up to it.
SourcePos PosOfOffset(const SnapshotText& text, size_t offset) {
    SourcePos pos{1, 1};
    std::string chunk(size_t{64} << 10, '\0');
    for (size_t at = 0; at < offset;) {
        const ptrdiff_t got = text.Read(at, {chunk.data(), std::min(chunk.size(), offset - at)});
        // A failed read or an early end stops the count, and the position reached so far is given.
        if (got <= 0)
            break;
        for (char c : std::string_view(chunk.data(), static_cast<size_t>(got))) {
            if (c == '\n') {
                ++pos.line;
                pos.column = 1;
            } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
                // UTF-8 continuation bytes (10xxxxxx) are skipped, so a two-byte letter such as C3
                // A9 moves the column by one.
                ++pos.column;
            }
        }
        at += static_cast<size_t>(got);
    }
    return pos;
}

std::string_view EventName(yaml_event_type_t type) {
    switch (type) {
    case YAML_SEQUENCE_END_EVENT:
    case YAML_MAPPING_END_EVENT:
        return "the end of a collection";
    case YAML_DOCUMENT_END_EVENT:
    case YAML_STREAM_END_EVENT:
        return "the end of the document";
    default:
        return "something unexpected";
    }
}

} // namespace

YamlEventReader::YamlEventReader(SnapshotText text) : text_(std::move(text)) {
    if (!yaml_parser_initialize(&parser_))
        throw std::bad_alloc();
    // The parser keeps the address of input_, a member of this object, so the reader must stay
    // where it was built.
    yaml_parser_set_input(&parser_, &YamlTextInput::Read, &input_);
}

YamlEventReader::YamlEventReader(SnapshotText text, ParallelYamlParser& pieces)
    : YamlEventReader(std::move(text)) {
    // The delegated constructor has set up parser_ as well, so the destructor can delete it in
    // either mode.
    pieces_ = &pieces;
}

YamlEventReader::~YamlEventReader() {
    // An event peeked at but not consumed, as after a thrown fault, is still held here.
    if (haveEvent_)
        Consume();
    yaml_parser_delete(&parser_);
}

void YamlEventReader::FailParse() {
    if (parser_.error == YAML_MEMORY_ERROR)
        throw std::bad_alloc();
    // Looked at before the parse error, so that a failed read is reported with its errno text and
    // not as a syntax error.
    if (input_.failure() != 0)
        Fail({1, 1}, std::string("cannot read the snapshot: ") + std::strerror(input_.failure()));
    SourcePos pos = parser_.error == YAML_READER_ERROR ? PosOfOffset(text_, parser_.problem_offset)
                                                       : PosOf(parser_.problem_mark);
    std::string message = "YAML syntax error: ";
    message += parser_.problem ? parser_.problem : "unreadable input";
    if (parser_.context) {
        message += " (";
        message += parser_.context;
        message += ")";
    }
    Fail(pos, std::move(message));
}

// Repeated calls give the same event until it is consumed. In pieces mode the call to Next also
// sets eventBlock_ and ownsEvent_, which decide how the event is released.
const yaml_event_t& YamlEventReader::Peek() {
    if (!haveEvent_) {
        if (pieces_ != nullptr) {
            if (!pieces_->Next(event_, eventBlock_, ownsEvent_))
                throw PiecesDoNotHold{};
        } else if (!yaml_parser_parse(&parser_, &event_)) {
            FailParse();
        }
        haveEvent_ = true;
    }
    return event_;
}

void YamlEventReader::Consume() {
    // An event from a piece points into a shared block, so only libyaml's own events may go to
    // yaml_event_delete.
    if (ownsEvent_)
        yaml_event_delete(&event_);
    else if (eventBlock_ != nullptr)
        eventBlock_.reset(); // the text is the block's
    haveEvent_ = false;
}

bool YamlEventReader::BeginDocument() {
    if (Peek().type == YAML_STREAM_START_EVENT)
        Consume();
    // A stream with no document goes from its start straight to its end, which gives false here
    // and leaves the end event pending.
    if (Peek().type != YAML_DOCUMENT_START_EVENT)
        return false;
    Consume();
    return true;
}

void YamlEventReader::EndDocument() {
    const yaml_event_t& end = Peek();
    if (end.type != YAML_DOCUMENT_END_EVENT)
        Fail(PosOf(end.start_mark), "expected the end of the document");
    // Both end and next refer to event_, so end must not be read from here on.
    Consume();
    const yaml_event_t& next = Peek();
    if (next.type != YAML_STREAM_END_EVENT)
        Fail(PosOf(next.start_mark), "a snapshot holds one YAML document only");
}

YamlNode YamlEventReader::Next() {
    const yaml_event_t& event = Peek();
    YamlNode node;
    node.pos = PosOf(event.start_mark);
    const yaml_char_t* anchor = nullptr;
    const yaml_char_t* tag = nullptr;
    switch (event.type) {
    case YAML_SCALAR_EVENT:
        node.kind = NodeKind::Scalar;
        node.text = {reinterpret_cast<const char*>(event.data.scalar.value),
                     event.data.scalar.length};
        node.plain = event.data.scalar.style == YAML_PLAIN_SCALAR_STYLE;
        anchor = event.data.scalar.anchor;
        tag = event.data.scalar.tag;
        break;
    case YAML_SEQUENCE_START_EVENT:
        node.kind = NodeKind::Sequence;
        anchor = event.data.sequence_start.anchor;
        tag = event.data.sequence_start.tag;
        break;
    case YAML_MAPPING_START_EVENT:
        node.kind = NodeKind::Mapping;
        anchor = event.data.mapping_start.anchor;
        tag = event.data.mapping_start.tag;
        break;
    case YAML_ALIAS_EVENT:
        Fail(node.pos, "aliases are not allowed in a snapshot");
    default:
        Fail(node.pos, "expected a value, found " + std::string(EventName(event.type)));
    }
    // These checks come before the event is handed over, so when one throws, the reader still
    // holds the event and frees it.
    if (anchor)
        Fail(node.pos, "anchors are not allowed in a snapshot");
    if (tag)
        Fail(node.pos, "tags are not allowed in a snapshot");
    // Scalars do not count. The depth is raised before it is compared, so 2100 open collections
    // pass and the 2101st fails.
    if (node.kind != NodeKind::Scalar && ++depth_ > kMaxNestingDepth)
        Fail(node.pos, "nesting is deeper than " + std::to_string(kMaxNestingDepth) + " levels");
    if (node.kind == NodeKind::Scalar) {
        // The text stays where it is.
        if (ownsEvent_)
            node.source.Take(event_);
        else
            node.source.Keep(std::move(eventBlock_));
        // The node now holds what node.text points into, so only the flag is cleared; the view is
        // good as long as node.source keeps it.
        haveEvent_ = false;
    } else {
        Consume();
    }
    return node;
}

bool YamlEventReader::AtCollectionEnd() {
    yaml_event_type_t type = Peek().type;
    if (type != YAML_SEQUENCE_END_EVENT && type != YAML_MAPPING_END_EVENT)
        return false;
    // Undoes the increment Next made at the collection's start, so depth_ counts the collections
    // open now, not those read so far.
    --depth_;
    Consume();
    return true;
}

} // namespace treescan::client
