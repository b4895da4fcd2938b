# Settings shared by the Linux build (CMakeLists.txt) and the Windows build (tools/windows):
# language level, build type, floating-point flags, the warnings target, the framework's package
# and the plug-in's folders. Included once, right after project().
get_filename_component(QUORL_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)

set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
    set(CMAKE_BUILD_TYPE Release CACHE STRING "Build type" FORCE)
endif()

option(QUORL_WERROR "Treat warnings in the project's own code as errors" OFF)

# The engine's output is fixed bit for bit by the order of its operations: no contraction into
# fused multiply-adds and no fast-math anywhere in the project, and the default x86-64 baseline.
add_compile_options(-ffp-contract=off -fno-fast-math)

# Warnings for the project's own targets (not for the framework's sources).
add_library(quorl_warnings INTERFACE)
target_compile_options(quorl_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                                -Wno-sign-conversion $<$<BOOL:${QUORL_WERROR}>:-Werror>)

# JUCE's CMake package belongs to the build machine, also in a cross build: its juceaide runs here.
find_package(JUCE CONFIG REQUIRED NO_CMAKE_FIND_ROOT_PATH
             PATHS /usr/lib/${CMAKE_HOST_SYSTEM_PROCESSOR}-linux-gnu/cmake /usr/lib/cmake)

# The engine, the VST 2.4 declarations, the embedded resources, the processor (which defines the
# plug-in targets Quorl and Quorl_VST) and the editor, in the order they build on each other.
macro(quorl_add_plugin_folders)
    foreach(dir engine platform/vst2 resources processor editor)
        add_subdirectory(${QUORL_ROOT}/${dir} ${dir})
    endforeach()
endmacro()
