/*
 * Creates a uniquely named directory under the system's temporary path and deletes it with the
 * object, ignoring filesystem errors during that removal.
 */
#include "client/ldap/scratch_dir.h"

#include <cstdlib>
#include <stdexcept>

namespace treescan::testing {

ScratchDir::ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "treescan-XXXXXX").string();
    // mkdtemp replaces the X's in place.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a temporary directory");
    root_ = pattern;
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

} // namespace treescan::testing
