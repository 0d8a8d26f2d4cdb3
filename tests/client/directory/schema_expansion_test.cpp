// A class expanded with what it inherits lists every attribute once: one that a class makes
// mandatory and another allows is mandatory only, whichever of the two comes first.
#include "client/directory/schema.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace treescan::client {
namespace {

using Names = std::vector<std::string>;

Schema SchemaOf(std::vector<ClassDef> classes) {
    Schema schema;
    for (ClassDef& cls : classes) {
        schema.classIndex.emplace(FoldName(cls.name), schema.classes.size());
        schema.classes.push_back(std::move(cls));
    }
    return schema;
}

// Active Directory's chain: top allows cn, person requires it, user allows it again.
TEST(SchemaExpansion, AnAttributeMandatoryAnywhereIsListedOnceAsMandatory) {
    Schema schema = SchemaOf({
        {"top", 0, {}, {}, {}, {"objectClass"}, {"cn", "description"}},
        {"person", 0, {"top"}, {}, {}, {"CN"}, {"sn"}},
        {"user", 0, {"person"}, {}, {}, {}, {"cn", "sn", "mail"}},
    });
    ClassDef user = schema.Expanded(*schema.FindClass("user"));
    EXPECT_EQ(user.mandatory, (Names{"CN", "objectClass"}));
    EXPECT_EQ(user.optional, (Names{"sn", "mail", "description"}));
}

} // namespace
} // namespace treescan::client
