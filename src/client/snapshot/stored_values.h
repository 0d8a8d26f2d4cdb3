// Attribute values as the model stores them: each value encoded into bytes (a kind byte, then
// its fields: numbers in 4 bytes, texts and byte strings by length), an object's attributes one
// after another in one piece of the model's arena. An object name inside a value is stored as
// the object's index, so it costs 4 bytes and reads back as the canonical full name.
#pragma once

#include "client/directory/directory_types.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace treescan::client {

struct SnapshotModel;

// Stores value, of an attribute of the syntax, at the end of out. With objectName, its object
// name (of a name syntax, or an ACL's subject) is stored as a slot for the object's index, to
// be filled by FillObjectSlot once the name is resolved; the slot's offset in out is returned.
size_t StoreValue(uint32_t syntax, const Value& value, bool objectName, std::vector<uint8_t>& out);
// The commonest values stored straight from what was read, as StoreValue stores them: a
// TextValue, a NumberValue, or the TextValue of a name syntax as a slot (its offset returned).
void StoreText(std::string_view text, std::vector<uint8_t>& out);
void StoreNumber(uint32_t number, std::vector<uint8_t>& out);
size_t StoreNameSlot(std::vector<uint8_t>& out);
void FillObjectSlot(uint8_t* slot, size_t object);

// An attribute as stored: its definition's position in the schema and its values.
struct StoredAttribute {
    uint32_t definition = 0;
    uint32_t count = 0;
    std::span<const uint8_t> values;
};

// Begins an attribute at the end of out; EndAttribute gives it its values once they follow.
size_t BeginAttribute(uint32_t definition, std::vector<uint8_t>& out);
void EndAttribute(size_t begin, uint32_t count, std::vector<uint8_t>& out);
// Takes the first attribute off the front of stored; false when none is left.
bool NextAttribute(std::span<const uint8_t>& stored, StoredAttribute& attribute);

// The attribute's values as the directory hands them out, in place of what values held (its
// storage and that of its values are reused).
void LoadValues(const SnapshotModel& model, uint32_t syntax, const StoredAttribute& attribute,
                std::vector<Value>& values);

} // namespace treescan::client
