#include "DynamicLibrary.h"

#include <dlfcn.h>
#include <utility>

namespace vsthost
{

bool DynamicLibrary::open (const std::string& path, std::string& error)
{
    close();

    // RTLD_LOCAL keeps the plug-in's symbols out of the global namespace, as hosts do, so two
    // plug-ins built on the same framework never bind to each other's copies.
    handle = dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);

    if (handle == nullptr)
    {
        const char* message = dlerror();
        error = message != nullptr ? message : "cannot load " + path;
        return false;
    }

    return true;
}

void DynamicLibrary::close()
{
    if (handle != nullptr)
        dlclose (std::exchange (handle, nullptr));
}

void* DynamicLibrary::findSymbol (const char* name) const
{
    return handle != nullptr ? dlsym (handle, name) : nullptr;
}

} // namespace vsthost
