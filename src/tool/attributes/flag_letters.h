// Flag words as the letters of the legend: each flag shows its mark when set and as many "-"
// as the mark has letters when clear.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t OBJECT_FLAG_LETTERS = 3;     // "A", "P", "C"
constexpr size_t CLASS_FLAG_LETTERS = 8;      // "C", "E", "Nr", "An", "Ac"
constexpr size_t ATTRIBUTE_FLAG_LETTERS = 18; // "Sv", "Z", "Nr", ... "Rp"

// Each writes the letters and a terminator into dest, cut to size bytes.
void FormatObjectFlags(uint32_t objectFlags, char* dest, size_t size);
void FormatClassFlags(uint32_t classFlags, char* dest, size_t size);
void FormatAttributeFlags(uint32_t attrFlags, char* dest, size_t size);

// The letters' places filled with "?", for a flag word that could not be read.
void FormatUnknownFlags(size_t letters, char* dest, size_t size);
