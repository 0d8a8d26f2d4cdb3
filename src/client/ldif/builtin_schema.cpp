/*
 * Parses the schema texts compiled into the program and keeps the result for the life of the
 * process. Each public function lists its texts in a static array and passes it to
 * ReadBuiltinSchemas on its first call; later calls return the same object. The two functions keep
 * separate results, so asking for the system schema alone does not parse the others.
 */
#include "client/ldif/builtin_schema.h"

#include "client/ldif/schema_files.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string_view>

namespace treescan::client {

// Texts compiled into the program, from src/client/ldif/schema/.
extern const std::string_view kSystemSchema;
// A const at namespace scope is local to its file unless declared extern, so the keyword is what
// ties these names to definitions elsewhere.
extern const std::string_view kCoreSchema;
extern const std::string_view kCosineSchema;
extern const std::string_view kInetOrgPersonSchema;
extern const std::string_view kNisSchema;

} // namespace treescan::client

namespace treescan::client::ldif {

namespace {

struct Text {
    std::string_view name;
    std::string_view text;
};

entries::SubschemaTexts ReadBuiltinSchemas(std::span<const Text> texts) {
    // One reader takes all the texts in the order of the list, so its result covers them together.
    SchemaFileReader reader;
    for (const Text& text : texts) {
        std::string error;
        if (!reader.ReadSchemaText(text.text, text.name, error)) {
            // The texts are part of the build and tested; a fault is a broken build.
            std::fprintf(stderr, "built-in schema: %s\n", error.c_str());
            std::abort();
        }
    }
    return reader.Texts();
}

} // namespace

const entries::SubschemaTexts& BuiltinSchemaTexts() {
    static const std::array kTexts{
        Text{"system.schema", kSystemSchema}, Text{"core.schema", kCoreSchema},
        Text{"cosine.schema", kCosineSchema}, Text{"inetorgperson.schema", kInetOrgPersonSchema},
        Text{"nis.schema", kNisSchema}};
    // A function-local static is initialised once, even when several threads arrive together, and
    // the reference returned stays valid until the program ends.
    static const entries::SubschemaTexts texts = ReadBuiltinSchemas(kTexts);
    return texts;
}

const entries::SubschemaTexts& SystemSchemaTexts() {
    static const std::array kTexts{Text{"system.schema", kSystemSchema}};
    static const entries::SubschemaTexts texts = ReadBuiltinSchemas(kTexts);
    return texts;
}

} // namespace treescan::client::ldif
