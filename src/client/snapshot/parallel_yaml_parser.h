// libyaml's events of a large text, parsed by several threads at once.
//
// The text is cut into pieces (yaml_pieces.h). Worker threads parse each piece alone, while
// this thread parses the rest, with every piece replaced by a one-line placeholder item. The
// events of a piece then take the place of its placeholder's. A piece is used only when both
// parses confirm the cut: the placeholder is a plain scalar item of a block sequence exactly
// where the piece began, and the piece alone parses to one block sequence of whole items. So
// a parse that reaches the end of the stream has handed out the events that one parse of the
// whole text gives, with the same start lines and columns (before it gives up, it may have
// handed out events that libyaml, failing earlier, would not). A scalar of a piece is handed
// out with its text in a block of the piece's texts, which the event does not own. Not kept:
// the marks' `index`, and the end marks of a piece's events (an event of a piece ends where it
// starts). Neither is read by the loader, and nothing else of a mark is needed while a load
// succeeds: when a cut does not hold, a piece holds an anchor, tag or alias, or any parse or
// load fails, the caller reads the whole text again on one thread, which also gives every error
// its exact place and wording. A file that changed since its cut was planned is parsed as it is
// read now: a cut that no longer fits it does not hold.
#pragma once

#include "client/snapshot/yaml_pieces.h"

#include <yaml.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace treescan::client {

class ParallelYamlParser {
  public:
    // pieces as PlanYamlPieces gives them for text; at least one worker. The text is read a
    // range at a time: the skeleton's by this thread, each piece by the worker that parses it.
    ParallelYamlParser(SnapshotText text, std::vector<YamlPiece> pieces, unsigned workers);
    ~ParallelYamlParser();
    ParallelYamlParser(const ParallelYamlParser&) = delete;
    ParallelYamlParser& operator=(const ParallelYamlParser&) = delete;

    // The next event. With owned set it is libyaml's, which the caller frees
    // (yaml_event_delete); otherwise it holds nothing to free and must not be deleted, and if
    // it is a scalar its value lies in *block, which the caller keeps as long as it reads the
    // value. False, with no event, when the parse cannot go on this way; it then stays false.
    bool Next(yaml_event_t& event, std::shared_ptr<const std::string>& block, bool& owned);

  private:
    // An event of a piece, kept by the worker that parsed it: libyaml's own event is freed on
    // the thread that made it (freeing it here took longer than its parse), and this thread
    // makes the event it hands out afresh. Small, as each one passes from the worker's cache to
    // this thread's: its start only, and in 32 bits what a piece of more than 4 GiB or 4 Gi lines
    // would need more for (such a piece is not used).
    struct PieceEvent {
        uint32_t line = 0; // of its start in the piece
        uint32_t column = 0;
        uint32_t textAt = 0; // a scalar's value in the piece's texts
        uint32_t length = 0;
        uint8_t type = YAML_NO_EVENT;
        uint8_t style = 0;
        bool implicit = false;       // a collection's; for a scalar, plain_implicit
        bool quotedImplicit = false; // a scalar's
    };

    // A piece's parse: its events without the stream, document and sequence around them. On a
    // cache line of its own, as each worker fills its own while the others fill theirs.
    struct alignas(64) Parsed {
        std::vector<PieceEvent> events;
        std::shared_ptr<std::string> texts; // its scalars' values, one after another
        bool ok = false;
    };

    static int ReadSkeleton(void* self, unsigned char* buffer, size_t size, size_t* length);
    bool FillSkeleton(unsigned char* buffer, size_t size, size_t& filled);
    void Work();
    bool ParsePiece(size_t index, Parsed& parsed) const;
    bool NextOfSkeleton(yaml_event_t& event);
    bool EnterPiece(const yaml_event_t& placeholder);
    void MakeEvent(const PieceEvent& from, yaml_event_t& event,
                   std::shared_ptr<const std::string>& block) const;
    void LeavePiece();
    void Stop();

    SnapshotText text_;
    std::vector<YamlPiece> pieces_;
    std::vector<size_t> placeholderLines_; // each piece's line in the skeleton

    // The skeleton's input: the text up to the next piece, then its placeholder line.
    yaml_parser_t skeleton_;
    size_t textAt_ = 0;
    bool textEnded_ = false; // the text was read to its end (it may have shrunk since planned)
    size_t pieceAt_ = 0;     // the next piece to replace in the input
    std::string placeholder_;
    size_t placeholderAt_ = 0;
    bool inPlaceholder_ = false;

    // The skeleton's open collections (true: a block sequence) and the mapping of its lines.
    std::vector<bool> open_;
    size_t nextPlaceholder_ = 0; // the next piece the skeleton's events will meet
    size_t linesAdded_ = 0;      // lines of the text beyond the skeleton's, so far

    // While set, handing out the events of piece nextPlaceholder_, parsed into *piece_: the
    // next one at eventAt_, up to eventsEnd_; its lines from firstLine_ of the text.
    const Parsed* piece_ = nullptr;
    const PieceEvent* eventAt_ = nullptr;
    const PieceEvent* eventsEnd_ = nullptr;
    size_t firstLine_ = 0;
    bool failed_ = false;

    // Shared with the workers. Piece k is parsed into slot k % slots_.size() once the pieces
    // before k - slots_.size() + 1 are all handed out: a slot for each worker, one for the
    // piece being handed out and one to spare.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Parsed> slots_; // a worker's alone from taking a piece until it is ready
    std::vector<char> ready_;   // by piece
    size_t nextToParse_ = 0;
    size_t finished_ = 0; // pieces whose events are all handed out
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

} // namespace treescan::client
