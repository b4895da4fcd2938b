#include "DynamicLibrary.h"

#include <utility>

// What does not depend on the platform; open, close and findSymbol are in the platform's file.
namespace vsthost
{

DynamicLibrary::~DynamicLibrary()
{
    close();
}

DynamicLibrary::DynamicLibrary (DynamicLibrary&& other) noexcept : handle (std::exchange (other.handle, nullptr)) {}

DynamicLibrary& DynamicLibrary::operator= (DynamicLibrary&& other) noexcept
{
    if (this != &other)
    {
        close();
        handle = std::exchange (other.handle, nullptr);
    }

    return *this;
}

} // namespace vsthost
