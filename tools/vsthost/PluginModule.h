#pragma once

#include "DynamicLibrary.h"

#include "pluginterfaces/vst2.x/aeffect.h"

#include <memory>
#include <string>

namespace vsthost
{

// A VST 2.4 plug-in binary loaded the way a host loads it: the library and its entry point
// "VSTPluginMain". Instances hold a shared pointer to it, so the library outlives them.
class PluginModule
{
public:
    // Loads the library and resolves the entry point; nullptr and a message in `error` on failure.
    static std::shared_ptr<PluginModule> load (const std::string& path, std::string& error);

    const std::string& getPath() const noexcept { return path; }
    VstPluginMainProc getEntryPoint() const noexcept { return entryPoint; }

private:
    PluginModule() = default;

    DynamicLibrary library;
    std::string path;
    VstPluginMainProc entryPoint = nullptr;
};

} // namespace vsthost
