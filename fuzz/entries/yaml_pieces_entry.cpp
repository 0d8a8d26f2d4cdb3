#include "fuzz/entries/fuzz_entries.h"
#include "support/snapshot/yaml_piece_check.h"

namespace treescan::fuzz {

std::string FuzzYamlPieces(std::string_view input) {
    // Byte 0 sets the pieces' length, so that cuts fall everywhere.
    if (input.empty())
        return "";
    size_t pieceBytes = static_cast<unsigned char>(input[0]) % 64 + 1;
    client::PieceCheck check = client::CheckPieces(input.substr(1), pieceBytes, 2);
    return check.difference;
}

} // namespace treescan::fuzz
