#pragma once

#include <set>
#include <string>

namespace wintest
{

// What a 64-bit Windows DLL tells a loader about itself, read from the file (not loaded).
struct PortableExecutable
{
    std::string exportName; // the DLL's own name in its export directory
    std::set<std::string> exports; // exported names (ordinal-only exports are not listed)
    std::set<std::string> imports; // DLLs named by the import directory and the delay-load directory
};

// Parses the PE32+ image at `path`. False with a message in `error` if it is no such image or
// its directories point outside the file. Allocates; any thread.
bool readPortableExecutable (const std::string& path, PortableExecutable& image, std::string& error);

} // namespace wintest
