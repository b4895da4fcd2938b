#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

// The saved state as the host stores it: the state tree as one line of XML in an envelope.
//
//   offset 0   4 bytes  magic 0x21324356 ("VC2!"), little-endian
//   offset 4   4 bytes  L = total size - 9, little-endian (read back as a signed number)
//   offset 8   L bytes  the XML text in UTF-8: no declaration, no line breaks
//   offset 8+L 1 byte   0
//
// Numbers in the tree are written in fixed point with twenty decimals (2 is
// 2.00000000000000000000); every other property is written as its text.

constexpr juce::uint32 stateChunkMagic = 0x21324356;

// Replaces the block's contents with the chunk of `tree` (an invalid tree gives an empty block).
// Allocates; any thread that may read the tree.
void writeStateChunk (const juce::ValueTree& tree, juce::MemoryBlock& destination);

// The root element of a chunk, or nullptr when the chunk is too small, has another magic, a length
// of 0 or below, text that is not UTF-8 or does not parse, text that is not safe to hand to the
// parser (a document type, entity references other than the predefined and numeric ones, markup
// outside plain ASCII names and quoted attributes, a processing instruction inside an element that
// text follows, more than 32 levels of elements or more than 16,384 elements and attributes), or
// attributes that the framework would misread (repeated in one element, numbers with exponents of
// ten digits or more). The text is cut to the data when L runs past it, and ends at a zero byte.
// Never reads outside [data, data + sizeInBytes).
std::unique_ptr<juce::XmlElement> readStateChunk (const void* data, int sizeInBytes);

// Whether `text` (UTF-8, ending at its first zero byte) is well-formed XML of the kind above.
bool isSafeStateText (const char* text);
