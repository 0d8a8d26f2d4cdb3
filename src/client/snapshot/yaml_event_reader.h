// A pull reader over libyaml's parser events: one node start at a time, with its position.
// Anchors, aliases and tags are refused, and nesting is bounded, so no input can make the
// reader expand or recurse without limit.
#pragma once

#include "client/snapshot/parallel_yaml_parser.h"
#include "client/snapshot/snapshot_model.h"
#include "client/snapshot/snapshot_text.h"

#include <yaml.h>

#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace treescan::client {

// A fault in the input: where and what. Raised by the loader's readers and caught by
// LoadSnapshot, which turns it into the one error line.
struct SnapshotError {
    SourcePos pos;
    std::string message;
    std::string source; // empty: the snapshot itself
};

[[noreturn]] void Fail(SourcePos pos, std::string message);

enum class NodeKind { Scalar, Sequence, Mapping };

// What holds a scalar's text: libyaml's event, owned, freed with the holder and moved without
// copying what it points to; or the shared block that holds the text of a scalar of a piece
// (ParallelYamlParser), which it keeps. Without an event only its type is set: nothing else of
// it is read.
class YamlEvent {
  public:
    YamlEvent() { event_.type = YAML_NO_EVENT; }
    ~YamlEvent() { Free(); }
    YamlEvent(YamlEvent&& other) noexcept : YamlEvent() { MoveFrom(other); }
    YamlEvent& operator=(YamlEvent&& other) noexcept {
        if (this != &other)
            MoveFrom(other);
        return *this;
    }
    // Frees what is held, if anything, and takes over the event, which is left without one.
    void Take(yaml_event_t& event) noexcept {
        Free();
        std::memcpy(&event_, &event, sizeof event_);
        event.type = YAML_NO_EVENT;
    }
    // Frees what is held, if anything, and keeps the block instead.
    void Keep(std::shared_ptr<const std::string>&& block) noexcept {
        Free();
        block_ = std::move(block);
    }

  private:
    void MoveFrom(YamlEvent& other) noexcept {
        if (other.block_ != nullptr)
            Keep(std::move(other.block_));
        else
            Take(other.event_);
    }
    void Free() noexcept {
        if (block_ != nullptr)
            block_.reset();
        else if (event_.type != YAML_NO_EVENT)
            yaml_event_delete(&event_);
        event_.type = YAML_NO_EVENT;
    }

    yaml_event_t event_;
    std::shared_ptr<const std::string> block_;
};

// The first event of a node: a whole scalar, or the start of a sequence or mapping.
struct YamlNode {
    NodeKind kind = NodeKind::Scalar;
    std::string_view text; // the scalar's content, held by source
    bool plain = false;    // a scalar written without quotes or block indicator
    SourcePos pos;
    YamlEvent source; // a scalar's event, which holds its text

    // A plain empty, "~" or "null" scalar: YAML's null.
    bool IsNull() const;
};

constexpr int kMaxNestingDepth = 2100;

// Raised when the events of a ParallelYamlParser run out before the text's do: the caller
// reads the text again on one thread.
struct PiecesDoNotHold {};

class YamlEventReader {
  public:
    explicit YamlEventReader(SnapshotText text);
    explicit YamlEventReader(std::string_view text) : YamlEventReader(SnapshotText(text)) {}
    // Events from a parser of text in pieces, which must outlive the reader.
    YamlEventReader(SnapshotText text, ParallelYamlParser& pieces);
    ~YamlEventReader();
    YamlEventReader(const YamlEventReader&) = delete;
    YamlEventReader& operator=(const YamlEventReader&) = delete;

    // Enters the one document of the stream; false when the stream holds none.
    bool BeginDocument();
    // Leaves the document; more than one document is an error.
    void EndDocument();
    // The next node. Inside a collection call AtCollectionEnd first.
    YamlNode Next();
    // True, and the end consumed, when the collection being read ends here.
    bool AtCollectionEnd();

  private:
    const yaml_event_t& Peek();
    void Consume();
    [[noreturn]] void FailParse();

    SnapshotText text_;
    YamlTextInput input_{text_, 0};
    yaml_parser_t parser_;
    yaml_event_t event_;
    std::shared_ptr<const std::string> eventBlock_; // holds event_'s text, if it is a piece's
    bool ownsEvent_ = true; // event_ is libyaml's, to be deleted; else made by pieces_
    ParallelYamlParser* pieces_ = nullptr;
    bool haveEvent_ = false;
    int depth_ = 0;
};

} // namespace treescan::client
