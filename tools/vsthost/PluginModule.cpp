#include "PluginModule.h"

namespace vsthost
{

std::shared_ptr<PluginModule> PluginModule::load (const std::string& path, std::string& error)
{
    std::shared_ptr<PluginModule> module (new PluginModule());

    if (! module->library.open (path, error))
        return nullptr;

    auto* symbol = module->library.findSymbol ("VSTPluginMain");

    if (symbol == nullptr)
    {
        error = path + " does not export VSTPluginMain";
        return nullptr;
    }

    module->path = path;
    module->entryPoint = reinterpret_cast<VstPluginMainProc> (symbol);
    return module;
}

} // namespace vsthost
