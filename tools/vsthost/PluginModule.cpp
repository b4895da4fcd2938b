#include "PluginModule.h"

namespace vsthost
{

std::shared_ptr<PluginModule> PluginModule::load (const std::string& path, std::string& error)
{
    std::shared_ptr<PluginModule> module (new PluginModule());

    if (! module->library.open (path, error))
        return nullptr;

    // Hosts fall back to the older entry point "main" for plug-ins built before VSTPluginMain.
    auto* symbol = module->library.findSymbol ("VSTPluginMain");

    if (symbol == nullptr)
        symbol = module->library.findSymbol ("main");

    if (symbol == nullptr)
    {
        error = path + " exports neither VSTPluginMain nor main";
        return nullptr;
    }

    module->path = path;
    module->entryPoint = reinterpret_cast<VstPluginMainProc> (symbol);
    return module;
}

} // namespace vsthost
