/*
 * Collects the export and import names of a 64-bit Windows DLL by parsing its bytes, without
 * loading it. The whole file goes into an Image, the headers are checked, and the section table is
 * copied into Image::sections. Only then are the directories followed, because they hold relative
 * virtual addresses, which offsetOf can turn into file offsets only with that table. The first
 * failed read or lookup ends the parse with a message. hosttest::readExportedSymbols passes on
 * just the export names.
 */
#include "PortableExecutable.h"

#include "DynamicSymbols.h"
#include "FileBytes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace wintest
{

namespace
{
// Offsets and sizes of the PE/COFF format (PE32+ optional header).
constexpr uint32_t peSignatureOffsetAt = 0x3c;
constexpr size_t coffHeaderSize = 20;
// PE32 images use another magic and a different optional header layout, so the two offsets below
// hold only after this value has been matched.
constexpr uint16_t pe32PlusMagic = 0x20b;
constexpr size_t numberOfDirectoriesAt = 108; // in the optional header
constexpr size_t directoriesAt = 112;
constexpr size_t sectionHeaderSize = 40;
constexpr uint32_t exportDirectory = 0;
constexpr uint32_t importDirectory = 1;
constexpr uint32_t delayImportDirectory = 13;
constexpr size_t importDescriptorSize = 20;
constexpr size_t delayDescriptorSize = 32;

class Image
{
public:
    explicit Image (std::vector<char> bytesIn) : bytes (std::move (bytesIn)) {}

    template <typename T>
    bool read (uint64_t offset, T& value) const
    {
        return filebytes::readAt (bytes, offset, value);
    }

    // A NUL-terminated string at a file offset, at most 4096 bytes.
    bool readString (uint64_t offset, std::string& text) const
    {
        if (offset >= bytes.size())
            return false;

        // The limit includes the terminator, so the longest text accepted is 4095 characters. If
        // strnlen returns the whole span, no NUL was found and the string is refused rather than
        // cut short.
        const auto available = std::min<uint64_t> (bytes.size() - offset, 4096);
        const auto* begin = bytes.data() + offset;
        const auto length = strnlen (begin, available);

        if (length == available)
            return false;

        text.assign (begin, length);
        return true;
    }

    struct Section
    {
        uint32_t virtualAddress;
        uint32_t virtualSize;
        uint32_t rawSize;
        uint32_t rawOffset;
    };

    // Filled by readPortableExecutable after construction; until then offsetOf and stringAt fail
    // for every address.
    std::vector<Section> sections;

    // File offset of a relative virtual address, or false if no section holds it.
    bool offsetOf (uint32_t rva, uint64_t& offset) const
    {
        for (const auto& s : sections)
        {
            const auto extent = std::max (s.virtualSize, s.rawSize);

            // The first comparison keeps the unsigned subtraction from wrapping. The rawSize limit
            // excludes the zero-filled tail that exists only in memory. With virtualAddress
            // 0x1000, rawSize 0x200 and rawOffset 0x400, RVA 0x1010 maps to 0x410, while 0x1200 is
            // not found.
            if (rva >= s.virtualAddress && rva - s.virtualAddress < extent && rva - s.virtualAddress < s.rawSize)
            {
                offset = uint64_t (s.rawOffset) + (rva - s.virtualAddress);
                return true;
            }
        }

        return false;
    }

    bool stringAt (uint32_t rva, std::string& text) const
    {
        uint64_t offset = 0;
        return offsetOf (rva, offset) && readString (offset, text);
    }

private:
    std::vector<char> bytes;
};
} // namespace

bool readPortableExecutable (const std::string& path, PortableExecutable& result, std::string& error)
{
    const auto fail = filebytes::failureReport (path, error);

    std::vector<char> bytes;

    if (! filebytes::readFile (path, bytes))
        return fail (": cannot open");

    Image image (std::move (bytes));

    char dosMagic[2] {};
    uint32_t peAt = 0;
    char peMagic[4] {};

    // The order matters: the offset in peAt is used only once the DOS magic has matched and peAt
    // itself has been read. memcmp is needed because the PE signature contains zero bytes.
    if (! image.read (0, dosMagic) || std::memcmp (dosMagic, "MZ", 2) != 0 || ! image.read (peSignatureOffsetAt, peAt)
        || ! image.read (peAt, peMagic) || std::memcmp (peMagic, "PE\0\0", 4) != 0)
        return fail (" is not a PE image");

    // Widened to 64 bits before adding, so a huge peAt cannot wrap round to a small offset.
    const uint64_t coffAt = uint64_t (peAt) + 4;
    uint16_t numberOfSections = 0;
    uint16_t optionalHeaderSize = 0;
    uint16_t magic = 0;
    const uint64_t optionalAt = coffAt + coffHeaderSize;

    if (! image.read (coffAt + 2, numberOfSections) || ! image.read (coffAt + 16, optionalHeaderSize)
        || ! image.read (optionalAt, magic))
        return fail (": truncated header");

    if (magic != pe32PlusMagic)
        return fail (" is not a 64-bit (PE32+) image");

    uint32_t numberOfDirectories = 0;

    if (! image.read (optionalAt + numberOfDirectoriesAt, numberOfDirectories))
        return fail (": truncated optional header");

    // Looks up one directory entry of 8 bytes, an RVA and then a size. An index past the declared
    // count yields zeros and true, since an absent directory is no error. A declared entry must
    // also fit in the optional header: index 13 needs 112 + 8 * 14 = 224 bytes.
    auto directory = [&] (uint32_t index, uint32_t& rva, uint32_t& size)
    {
        rva = size = 0;

        if (index >= numberOfDirectories)
            return true;

        const auto at = optionalAt + directoriesAt + 8u * index;
        return directoriesAt + 8u * (index + 1) <= optionalHeaderSize && image.read (at, rva)
               && image.read (at + 4, size);
    };

    // The section table follows the optional header, whose length is taken from the file because
    // it varies with the number of directories.
    const uint64_t sectionsAt = optionalAt + optionalHeaderSize;

    for (uint16_t i = 0; i < numberOfSections; ++i)
    {
        const auto at = sectionsAt + uint64_t (i) * sectionHeaderSize;
        Image::Section s {};

        if (! image.read (at + 8, s.virtualSize) || ! image.read (at + 12, s.virtualAddress)
            || ! image.read (at + 16, s.rawSize) || ! image.read (at + 20, s.rawOffset))
            return fail (": truncated section table");

        image.sections.push_back (s);
    }

    // Cleared only once the headers are valid, so an earlier failure leaves the caller's old
    // contents, and a later one may leave a partly filled result.
    result = {};
    uint32_t rva = 0;
    uint32_t size = 0;

    if (! directory (exportDirectory, rva, size))
        return fail (": bad export directory entry");

    if (rva != 0 && size != 0)
    {
        uint64_t at = 0;
        uint32_t nameRva = 0;
        uint32_t numberOfNames = 0;
        uint32_t namesRva = 0;
        uint64_t namesAt = 0;

        if (! image.offsetOf (rva, at) || ! image.read (at + 12, nameRva) || ! image.read (at + 24, numberOfNames)
            || ! image.read (at + 32, namesRva) || ! image.stringAt (nameRva, result.exportName))
            return fail (": bad export directory");

        if (numberOfNames > 0 && ! image.offsetOf (namesRva, namesAt))
            return fail (": bad export name table");

        // Walks the table of 4-byte name RVAs. The set sorts the names and merges duplicates.
        for (uint32_t i = 0; i < numberOfNames; ++i)
        {
            uint32_t entry = 0;
            std::string name;

            if (! image.read (namesAt + 4u * i, entry) || ! image.stringAt (entry, name))
                return fail (": bad export name");

            result.exports.insert (name);
        }
    }

    // Each descriptor names its DLL at `nameOffset`; an all-zero descriptor ends the table.
    auto readDescriptors = [&] (uint32_t index, size_t descriptorSize, uint64_t nameOffset)
    {
        uint32_t tableRva = 0;
        uint32_t tableSize = 0;

        if (! directory (index, tableRva, tableSize))
            return false;

        if (tableRva == 0 || tableSize == 0)
            return true;

        uint64_t at = 0;

        if (! image.offsetOf (tableRva, at))
            return false;

        // The table size serves only to tell whether a table is present; the walk stops at the end
        // marker or at a failed read. Testing the first word as well as the name keeps a
        // descriptor with a missing name from passing as the end.
        for (;; at += descriptorSize)
        {
            uint32_t nameRva = 0;
            uint32_t firstWord = 0;

            if (! image.read (at, firstWord) || ! image.read (at + nameOffset, nameRva))
                return false;

            if (nameRva == 0 && firstWord == 0)
                return true;

            std::string name;

            if (! image.stringAt (nameRva, name))
                return false;

            result.imports.insert (name);
        }
    };

    if (! readDescriptors (importDirectory, importDescriptorSize, 12))
        return fail (": bad import directory");

    if (! readDescriptors (delayImportDirectory, delayDescriptorSize, 4))
        return fail (": bad delay-load import directory");

    return true;
}

} // namespace wintest

namespace hosttest
{

// The host tests' view of a plug-in binary's exports, for a Windows DLL.
bool readExportedSymbols (const std::string& path, std::set<std::string>& names, std::string& error)
{
    wintest::PortableExecutable image;

    if (! wintest::readPortableExecutable (path, image, error))
        return false;

    // Adds to whatever the caller already has in names, which stays untouched if parsing fails.
    names.insert (image.exports.begin(), image.exports.end());
    return true;
}

} // namespace hosttest
