#pragma once

#include <set>
#include <string>

namespace hosttest
{

// The names of the functions and objects that a 64-bit ELF shared library exports: defined
// entries of its dynamic symbol table with global or weak binding and default or protected
// visibility. False with a message in `error` if the file is no such library.
bool readExportedSymbols (const std::string& path, std::set<std::string>& names, std::string& error);

} // namespace hosttest
