#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Binary files read whole, for the tests that take apart what the build writes (ELF and PE
// images, WAV files).
namespace filebytes
{
// A reader's report of what is wrong with the file: fail (": truncated") sets error to the path
// followed by the message, and gives false.
inline auto failureReport (const std::string& path, std::string& error)
{
    return [&path, &error] (const char* message)
    {
        error = path + message;
        return false;
    };
}

// The whole file; false when it cannot be opened or read.
inline bool readFile (const std::string& path, std::vector<char>& bytes)
{
    std::ifstream stream (path, std::ios::binary);

    if (! stream)
        return false;

    bytes.assign (std::istreambuf_iterator<char> (stream), std::istreambuf_iterator<char>());
    return ! stream.bad();
}

// The sizeof (T) bytes at offset, in the machine's byte order; false when the file ends first.
template <typename T>
bool readAt (const std::vector<char>& bytes, uint64_t offset, T& value)
{
    if (offset > bytes.size() || bytes.size() - offset < sizeof (T))
        return false;

    std::memcpy (&value, bytes.data() + offset, sizeof (T));
    return true;
}
} // namespace filebytes
