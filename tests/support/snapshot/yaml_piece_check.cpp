/*
 * Checks a YAML parse done in pieces against libyaml's parse of the whole text. Both parsers are
 * advanced one event at a time and the events compared, until the first difference; from there
 * only the parse in pieces goes on. A difference is reported only if that parse still reaches the
 * end of the stream, since giving up early is an accepted outcome.
 */
#include "support/snapshot/yaml_piece_check.h"

#include "client/snapshot/parallel_yaml_parser.h"
#include "client/snapshot/yaml_pieces.h"

#include <memory>

namespace treescan::client {

namespace {

std::string_view Text(const yaml_char_t* text) {
    return text == nullptr ? std::string_view("(none)") : reinterpret_cast<const char*>(text);
}

// What of two events differs, or "".
std::string Difference(const yaml_event_t& pieces, const yaml_event_t& whole) {
    // The type is compared first because it decides which member of the data union may be read
    // below.
    if (pieces.type != whole.type)
        return "type " + std::to_string(pieces.type) + " for " + std::to_string(whole.type);
    bool end = whole.type == YAML_SEQUENCE_END_EVENT || whole.type == YAML_MAPPING_END_EVENT;
    if (!end && (pieces.start_mark.line != whole.start_mark.line ||
                 pieces.start_mark.column != whole.start_mark.column))
        return "start " + std::to_string(pieces.start_mark.line) + ":" +
               std::to_string(pieces.start_mark.column) + " for " +
               std::to_string(whole.start_mark.line) + ":" +
               std::to_string(whole.start_mark.column);
    switch (whole.type) {
    case YAML_SCALAR_EVENT: {
        const auto& a = pieces.data.scalar;
        const auto& b = whole.data.scalar;
        // Built with the explicit length, because a scalar may contain NUL bytes.
        std::string_view va(reinterpret_cast<const char*>(a.value), a.length);
        std::string_view vb(reinterpret_cast<const char*>(b.value), b.length);
        if (va != vb || a.style != b.style || a.plain_implicit != b.plain_implicit ||
            a.quoted_implicit != b.quoted_implicit || Text(a.anchor) != Text(b.anchor) ||
            Text(a.tag) != Text(b.tag))
            return "scalar \"" + std::string(va) + "\" for \"" + std::string(vb) + "\"";
        break;
    }
    case YAML_SEQUENCE_START_EVENT: {
        const auto& a = pieces.data.sequence_start;
        const auto& b = whole.data.sequence_start;
        if (a.style != b.style || a.implicit != b.implicit || Text(a.anchor) != Text(b.anchor) ||
            Text(a.tag) != Text(b.tag))
            return "sequence start";
        break;
    }
    case YAML_MAPPING_START_EVENT: {
        const auto& a = pieces.data.mapping_start;
        const auto& b = whole.data.mapping_start;
        if (a.style != b.style || a.implicit != b.implicit || Text(a.anchor) != Text(b.anchor) ||
            Text(a.tag) != Text(b.tag))
            return "mapping start";
        break;
    }
    case YAML_ALIAS_EVENT:
        if (Text(pieces.data.alias.anchor) != Text(whole.data.alias.anchor))
            return "alias";
        break;
    // Only the implicit flag is compared for documents; version and tag directives are not.
    case YAML_DOCUMENT_START_EVENT:
        if (pieces.data.document_start.implicit != whole.data.document_start.implicit)
            return "document start";
        break;
    case YAML_DOCUMENT_END_EVENT:
        if (pieces.data.document_end.implicit != whole.data.document_end.implicit)
            return "document end";
        break;
    default:
        break;
    }
    return "";
}

} // namespace

PieceCheck CheckPieces(std::string_view text, size_t pieceBytes, unsigned workers) {
    return CheckPieces(text, pieceBytes, workers, text);
}

// The pieces are planned from planned but applied to text, so a caller can pass a plan that does
// not fit and see whether the parser gives up.
PieceCheck CheckPieces(std::string_view text, size_t pieceBytes, unsigned workers,
                       std::string_view planned) {
    PieceCheck check;
    std::vector<YamlPiece> pieces = PlanYamlPieces(planned, pieceBytes);
    // Without a plan there is nothing to compare, and neither parser is run.
    if (pieces.empty())
        return check;
    ParallelYamlParser inPieces(SnapshotText(text), std::move(pieces), workers);
    yaml_parser_t whole;
    if (!yaml_parser_initialize(&whole)) {
        check.difference = "no parser";
        return check;
    }
    // libyaml reads the bytes in place, so text must stay alive until the parser is deleted.
    yaml_parser_set_input_string(&whole, reinterpret_cast<const unsigned char*>(text.data()),
                                 text.size());
    // In step while the events agree; after the first that does not (or where libyaml fails)
    // the parse in pieces must give up before the end of the stream.
    std::string difference;
    bool wholeGoesOn = true;
    for (size_t number = 0;; ++number) {
        yaml_event_t fromPieces;
        std::shared_ptr<const std::string> block;
        bool owned = false;
        if (!inPieces.Next(fromPieces, block, owned))
            break; // given up: the loader reads the text again on one thread
        // Read before yaml_event_delete, which clears the event.
        bool piecesEnd = fromPieces.type == YAML_STREAM_END_EVENT;
        // Once a difference is noted the whole parse is not advanced again, so the first one is
        // kept, for example "event 12: sequence start", counting from 0.
        if (difference.empty()) {
            yaml_event_t fromWhole;
            wholeGoesOn = yaml_parser_parse(&whole, &fromWhole) != 0;
            // A failed yaml_parser_parse leaves no event to delete.
            if (!wholeGoesOn) {
                difference = "event " + std::to_string(number) + " where libyaml fails";
            } else {
                std::string differs = Difference(fromPieces, fromWhole);
                if (!differs.empty())
                    difference = "event " + std::to_string(number) + ": " + differs;
                yaml_event_delete(&fromWhole);
            }
        }
        // An event not marked as owned must not be freed here. The block is released only at the
        // end of the round, after the comparison.
        if (owned)
            yaml_event_delete(&fromPieces);
        if (piecesEnd) {
            // An empty difference here means that all events agreed, the end of the stream
            // included.
            check.wentThrough = true;
            check.difference = difference;
            break;
        }
    }
    yaml_parser_delete(&whole);
    return check;
}

} // namespace treescan::client
