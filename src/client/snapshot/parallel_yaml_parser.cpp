#include "client/snapshot/parallel_yaml_parser.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace treescan::client {

namespace {

// The two constants must change together: the value is what libyaml reports for the item line
// without its dash, space and line break, and EnterPiece compares against it.
constexpr std::string_view kPlaceholderItem = "- treescan.piece\n";
constexpr std::string_view kPlaceholderValue = "treescan.piece";

// libyaml's event of a piece, without its text: false for what a piece must not hold here.
bool KeepEvent(const yaml_event_t& event, bool& implicit, bool& quotedImplicit, int& style) {
    // PieceEvent has no room for an anchor or tag, and MakeEvent sets both to null, so an event
    // that carries one has to be refused here rather than lose it. For the end of a collection the
    // output arguments keep the caller's defaults.
    switch (event.type) {
    case YAML_SCALAR_EVENT:
        implicit = event.data.scalar.plain_implicit != 0;
        quotedImplicit = event.data.scalar.quoted_implicit != 0;
        style = event.data.scalar.style;
        return event.data.scalar.anchor == nullptr && event.data.scalar.tag == nullptr;
    case YAML_SEQUENCE_START_EVENT:
        implicit = event.data.sequence_start.implicit != 0;
        style = event.data.sequence_start.style;
        return event.data.sequence_start.anchor == nullptr &&
               event.data.sequence_start.tag == nullptr;
    case YAML_MAPPING_START_EVENT:
        implicit = event.data.mapping_start.implicit != 0;
        style = event.data.mapping_start.style;
        return event.data.mapping_start.anchor == nullptr &&
               event.data.mapping_start.tag == nullptr;
    case YAML_SEQUENCE_END_EVENT:
    case YAML_MAPPING_END_EVENT:
        return true;
    default: // an alias, or a second document
        return false;
    }
}

} // namespace

ParallelYamlParser::ParallelYamlParser(SnapshotText text, std::vector<YamlPiece> pieces,
                                       unsigned workers)
    : text_(std::move(text)), pieces_(std::move(pieces)), slots_(size_t{workers} + 2),
      ready_(pieces_.size()) {
    size_t removed = 0;
    for (const YamlPiece& piece : pieces_) {
        placeholderLines_.push_back(piece.firstLine - removed);
        removed += piece.lines - 1;
    }
    if (!yaml_parser_initialize(&skeleton_))
        throw std::bad_alloc();
    yaml_parser_set_input(&skeleton_, &ParallelYamlParser::ReadSkeleton, this);
    try {
        for (unsigned i = 0; i < workers; ++i)
            workers_.emplace_back([this] { Work(); });
    } catch (...) {
        Stop();
        yaml_parser_delete(&skeleton_);
        throw;
    }
}

ParallelYamlParser::~ParallelYamlParser() {
    Stop();
    yaml_parser_delete(&skeleton_);
}

// The flag is set under the lock so that a worker between its test and its wait cannot miss the
// wake-up. A worker in the middle of a piece finishes it first, so this can block for that long.
// Clearing the list makes a second call, from the destructor after a failure, harmless.
void ParallelYamlParser::Stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& worker : workers_)
        worker.join();
    workers_.clear();
}

int ParallelYamlParser::ReadSkeleton(void* self, unsigned char* buffer, size_t size,
                                     size_t* length) {
    *length = 0;
    return static_cast<ParallelYamlParser*>(self)->FillSkeleton(buffer, size, *length) ? 1 : 0;
}

bool ParallelYamlParser::FillSkeleton(unsigned char* buffer, size_t size, size_t& filled) {
    while (filled < size) {
        if (inPlaceholder_) {
            size_t count = std::min(size - filled, placeholder_.size() - placeholderAt_);
            std::memcpy(buffer + filled, placeholder_.data() + placeholderAt_, count);
            filled += count;
            placeholderAt_ += count;
            if (placeholderAt_ == placeholder_.size()) {
                inPlaceholder_ = false;
                textAt_ = pieces_[pieceAt_++].end;
            }
            continue;
        }
        if (textEnded_)
            break;
        size_t stop = pieceAt_ < pieces_.size() ? pieces_[pieceAt_].begin : SIZE_MAX;
        if (textAt_ == stop) {
            placeholder_.assign(pieces_[pieceAt_].indent, ' ');
            placeholder_ += kPlaceholderItem;
            placeholderAt_ = 0;
            inPlaceholder_ = true;
            continue;
        }
        size_t count = std::min(size - filled, stop - textAt_);
        ptrdiff_t got = text_.Read(textAt_, {reinterpret_cast<char*>(buffer + filled), count});
        if (got < 0)
            return false;
        filled += static_cast<size_t>(got);
        textAt_ += static_cast<size_t>(got);
        textEnded_ = static_cast<size_t>(got) < count;
    }
    return true;
}

void ParallelYamlParser::Work() {
    for (;;) {
        size_t index = 0;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // A piece may be taken only when its slot is free. With 2 workers there are 4 slots:
            // pieces 0 to 3 can start at once, but piece 4 shares slot 0 and waits until piece 0
            // has been handed out.
            changed_.wait(lock, [this] {
                return stopping_ || nextToParse_ >= pieces_.size() ||
                       nextToParse_ < finished_ + slots_.size();
            });
            if (stopping_ || nextToParse_ >= pieces_.size())
                return;
            index = nextToParse_++;
        }
        Parsed& parsed = slots_[index % slots_.size()];
        try {
            parsed.ok = ParsePiece(index, parsed);
        } catch (...) {
            parsed.ok = false; // out of memory: the whole text is parsed again on one thread
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // This is set even for a failed piece, or EnterPiece would wait forever. Setting it
            // under the lock also makes the slot's contents visible to the reading thread.
            ready_[index] = true;
        }
        // Workers and the reading thread wait on the same condition for different things, so
        // waking just one could wake the wrong one.
        changed_.notify_all();
    }
}

bool ParallelYamlParser::ParsePiece(size_t index, Parsed& parsed) const {
    const YamlPiece& piece = pieces_[index];
    YamlTextInput input(text_, piece.begin, piece.end);
    parsed.events.clear();
    // A new block each time: the scalars handed out from the last one may still be in use.
    parsed.texts = std::make_shared<std::string>();
    parsed.texts->reserve((piece.end - piece.begin) / 2);
    // libyaml's parser and event, freed whatever way the parse ends (out of memory included).
    struct Parse {
        yaml_parser_t parser;
        yaml_event_t event;
        bool ready = false;
        ~Parse() {
            yaml_event_delete(&event);
            if (ready)
                yaml_parser_delete(&parser);
        }
    } parse;
    std::memset(&parse.event, 0, sizeof parse.event);
    yaml_parser_t& parser = parse.parser;
    if (!yaml_parser_initialize(&parser))
        return false;
    parse.ready = true;
    yaml_parser_set_input(&parser, &YamlTextInput::Read, &input);
    // The piece alone is one block sequence at its column, of whole nodes.
    bool whole = true;
    size_t depth = 0;
    for (size_t number = 0; whole; ++number) {
        yaml_event_t& event = parse.event;
        if (!yaml_parser_parse(&parser, &event)) {
            whole = false;
            break;
        }
        yaml_event_type_t type = event.type;
        if (number == 2)
            whole = type == YAML_SEQUENCE_START_EVENT &&
                    event.data.sequence_start.style == YAML_BLOCK_SEQUENCE_STYLE &&
                    event.data.sequence_start.anchor == nullptr &&
                    event.data.sequence_start.tag == nullptr && event.start_mark.line == 0 &&
                    event.start_mark.column == piece.indent;
        else if (number == 1)
            whole = type == YAML_DOCUMENT_START_EVENT && event.data.document_start.implicit &&
                    event.data.document_start.version_directive == nullptr &&
                    event.data.document_start.tag_directives.start ==
                        event.data.document_start.tag_directives.end;
        else if (number == 0)
            whole = type == YAML_STREAM_START_EVENT;
        else if (type == YAML_SEQUENCE_END_EVENT && depth == 0)
            depth = SIZE_MAX; // the piece's own sequence: the document's end must follow
        else if (depth == SIZE_MAX)
            whole = type == YAML_DOCUMENT_END_EVENT || type == YAML_STREAM_END_EVENT;
        else {
            PieceEvent kept;
            int style = 0;
            whole = KeepEvent(event, kept.implicit, kept.quotedImplicit, style) &&
                    event.start_mark.line <= UINT32_MAX && event.start_mark.column <= UINT32_MAX;
            kept.type = static_cast<uint8_t>(type);
            kept.style = static_cast<uint8_t>(style);
            kept.line = static_cast<uint32_t>(event.start_mark.line);
            kept.column = static_cast<uint32_t>(event.start_mark.column);
            if (type == YAML_SCALAR_EVENT) {
                whole = whole && parsed.texts->size() + event.data.scalar.length <= UINT32_MAX;
                kept.textAt = static_cast<uint32_t>(parsed.texts->size());
                kept.length = static_cast<uint32_t>(event.data.scalar.length);
                parsed.texts->append(reinterpret_cast<const char*>(event.data.scalar.value),
                                     event.data.scalar.length);
            } else if (type == YAML_SEQUENCE_START_EVENT || type == YAML_MAPPING_START_EVENT) {
                ++depth;
            } else if (type == YAML_SEQUENCE_END_EVENT || type == YAML_MAPPING_END_EVENT) {
                whole = whole && depth-- > 0;
            }
            parsed.events.push_back(kept);
        }
        yaml_event_delete(&event);
        if (type == YAML_STREAM_END_EVENT)
            break;
    }
    return whole && depth == SIZE_MAX && !parsed.events.empty();
}

bool ParallelYamlParser::Next(yaml_event_t& event, std::shared_ptr<const std::string>& block,
                              bool& owned) {
    if (piece_ == nullptr) {
        owned = true;
        if (failed_)
            return false;
        // Success with piece_ still null means a skeleton event; with piece_ set, the placeholder
        // was swallowed and the piece's first event is due in this same call.
        if (!NextOfSkeleton(event)) {
            failed_ = true;
            Stop();
            return false;
        }
        if (piece_ == nullptr)
            return true;
    }
    owned = false;
    // The event must be built before LeavePiece, which allows a worker to clear and refill the
    // slot.
    MakeEvent(*eventAt_, event, block);
    if (++eventAt_ == eventsEnd_)
        LeavePiece();
    return true;
}

void ParallelYamlParser::LeavePiece() {
    piece_ = nullptr;
    // The skeleton counted one line for this piece, so its later events are short by the remaining
    // lines.
    linesAdded_ += pieces_[nextPlaceholder_].lines - 1;
    ++nextPlaceholder_;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++finished_;
    }
    changed_.notify_all();
}

void ParallelYamlParser::MakeEvent(const PieceEvent& from, yaml_event_t& event,
                                   std::shared_ptr<const std::string>& block) const {
    // Field by field as libyaml's initializers make it, without their clearing of the whole
    // event first: every field read of an event of its type is set.
    event.type = static_cast<yaml_event_type_t>(from.type);
    switch (event.type) {
    case YAML_SCALAR_EVENT:
        event.data.scalar.anchor = nullptr;
        event.data.scalar.tag = nullptr;
        event.data.scalar.value =
            reinterpret_cast<yaml_char_t*>(piece_->texts->data() + from.textAt);
        event.data.scalar.length = from.length;
        event.data.scalar.plain_implicit = from.implicit;
        event.data.scalar.quoted_implicit = from.quotedImplicit;
        event.data.scalar.style = static_cast<yaml_scalar_style_t>(from.style);
        block = piece_->texts;
        break;
    case YAML_SEQUENCE_START_EVENT:
        event.data.sequence_start.anchor = nullptr;
        event.data.sequence_start.tag = nullptr;
        event.data.sequence_start.implicit = from.implicit;
        event.data.sequence_start.style = static_cast<yaml_sequence_style_t>(from.style);
        break;
    case YAML_MAPPING_START_EVENT:
        event.data.mapping_start.anchor = nullptr;
        event.data.mapping_start.tag = nullptr;
        event.data.mapping_start.implicit = from.implicit;
        event.data.mapping_start.style = static_cast<yaml_mapping_style_t>(from.style);
        break;
    default: // the end of a collection, which has no data
        break;
    }
    event.start_mark = {0, from.line + firstLine_, from.column};
    event.end_mark = event.start_mark;
}

// The skeleton's next event with the text's lines; or, in place of a placeholder, nothing, and
// piece_ set for the piece's events to follow.
bool ParallelYamlParser::NextOfSkeleton(yaml_event_t& event) {
    if (!yaml_parser_parse(&skeleton_, &event))
        return false;
    if (nextPlaceholder_ < pieces_.size()) {
        const YamlPiece& piece = pieces_[nextPlaceholder_];
        size_t at = placeholderLines_[nextPlaceholder_];
        const yaml_mark_t& start = event.start_mark;
        // Position decides, not the value, so a real item that happens to read the same elsewhere
        // is not taken for a placeholder.
        if (event.type == YAML_SCALAR_EVENT && start.line == at &&
            start.column == piece.indent + 2) {
            bool entered = EnterPiece(event);
            yaml_event_delete(&event);
            return entered;
        }
        // Nothing else may reach past the placeholder's "-": before it on its line come only
        // the ends of what the lines above opened and the starts of the stream, the document
        // and the placeholder's own sequence, all at the "-".
        const yaml_mark_t& end = event.end_mark;
        bool beforeIt = end.line < at || (end.line == at && end.column <= piece.indent);
        bool atItsDash = start.line == at && start.column == piece.indent &&
                         event.type != YAML_SCALAR_EVENT && event.type != YAML_ALIAS_EVENT &&
                         event.type != YAML_MAPPING_START_EVENT;
        if (!beforeIt && !atItsDash) {
            yaml_event_delete(&event);
            return false;
        }
    }
    switch (event.type) {
    case YAML_SEQUENCE_START_EVENT:
        open_.push_back(event.data.sequence_start.style == YAML_BLOCK_SEQUENCE_STYLE);
        break;
    case YAML_MAPPING_START_EVENT:
        open_.push_back(false);
        break;
    case YAML_SEQUENCE_END_EVENT:
    case YAML_MAPPING_END_EVENT:
        if (!open_.empty())
            open_.pop_back();
        break;
    default:
        break;
    }
    // An event never straddles the next placeholder, so one shift fits both of its marks.
    event.start_mark.line += linesAdded_;
    event.end_mark.line += linesAdded_;
    return true;
}

// A piece's events are balanced, so open_ need not follow them. The value is compared in full
// because an indented line after the placeholder would continue the plain scalar and lengthen it.
bool ParallelYamlParser::EnterPiece(const yaml_event_t& placeholder) {
    const auto& scalar = placeholder.data.scalar;
    if (open_.empty() || !open_.back() || scalar.style != YAML_PLAIN_SCALAR_STYLE ||
        scalar.anchor != nullptr || scalar.tag != nullptr ||
        std::string_view(reinterpret_cast<const char*>(scalar.value), scalar.length) !=
            kPlaceholderValue)
        return false;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // The wait ends because nextPlaceholder_ equals finished_ here, which puts this piece
        // inside the window the workers may take.
        changed_.wait(lock, [this] { return ready_[nextPlaceholder_] != 0; });
    }
    const Parsed& piece = slots_[nextPlaceholder_ % slots_.size()];
    if (!piece.ok)
        return false;
    piece_ = &piece;
    eventAt_ = piece.events.data();
    eventsEnd_ = eventAt_ + piece.events.size();
    firstLine_ = pieces_[nextPlaceholder_].firstLine;
    return true;
}

} // namespace treescan::client
