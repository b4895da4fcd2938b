# The Windows side of the plug-in target (mingw-w64 cross build, cmake/mingw-w64-x86_64.cmake):
# the image libraries that Debian's JUCE takes from the system, and the DLL's file name, export
# directory and version block. Included once after juce_add_plugin (Quorl ...); on every other
# system it does nothing.
if(NOT WIN32)
    return()
endif()

if(NOT TARGET Quorl OR NOT TARGET Quorl_VST)
    message(FATAL_ERROR "QuorlWindows.cmake: include it after juce_add_plugin (Quorl ... FORMATS VST)")
endif()

get_filename_component(quorl_windows_root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)

# Debian's JUCE is built without its bundled copies of zlib, libpng and libjpeg and includes the
# system headers instead. Their static mingw builds come from tools/windows/build-deps.sh
# (QUORL_WINDOWS_DEPS) and Debian's libz-mingw-w64-dev.
if(NOT TARGET quorl_windows_image_libraries)
    find_path(QUORL_PNG_INCLUDE_DIR png.h REQUIRED)
    find_library(QUORL_PNG_LIBRARY NAMES libpng16.a png16 REQUIRED)
    find_path(QUORL_JPEG_INCLUDE_DIR jpeglib.h REQUIRED)
    find_library(QUORL_JPEG_LIBRARY NAMES libjpeg.a jpeg REQUIRED)
    find_path(QUORL_ZLIB_INCLUDE_DIR zlib.h REQUIRED)
    find_library(QUORL_ZLIB_LIBRARY NAMES libz.a z REQUIRED)

    add_library(quorl_windows_image_libraries INTERFACE)
    target_include_directories(quorl_windows_image_libraries SYSTEM INTERFACE
        ${QUORL_PNG_INCLUDE_DIR} ${QUORL_JPEG_INCLUDE_DIR} ${QUORL_ZLIB_INCLUDE_DIR})
    # libpng needs zlib after it.
    target_link_libraries(quorl_windows_image_libraries INTERFACE
        ${QUORL_PNG_LIBRARY} ${QUORL_JPEG_LIBRARY} ${QUORL_ZLIB_LIBRARY})
endif()

target_link_libraries(Quorl PRIVATE quorl_windows_image_libraries)

# <windows.h> with the project's settings (platform/windows/WindowsApi.h), for the plug-in's code,
# the test host and the Wine tests.
if(NOT TARGET quorl_windows_api)
    add_library(quorl_windows_api INTERFACE)
    target_include_directories(quorl_windows_api INTERFACE ${quorl_windows_root}/platform/windows)
endif()
target_link_libraries(Quorl PRIVATE quorl_windows_api)

# The plug-in reads no audio files: no FLAC or Ogg Vorbis decoders (Debian ships no mingw builds).
target_compile_definitions(Quorl PUBLIC JUCE_USE_FLAC=0 JUCE_USE_OGGVORBIS=0)

# Quorl.dll, not libQuorl.dll: one export, VSTPluginMain, under the DLL's own name (Quorl.def),
# and the version block (Quorl.rc, compiled by windres).
set_target_properties(Quorl_VST PROPERTIES PREFIX "" OUTPUT_NAME Quorl SUFFIX .dll)
target_sources(Quorl_VST PRIVATE
    ${quorl_windows_root}/platform/windows/Quorl.rc
    ${quorl_windows_root}/platform/windows/Quorl.def)
# Nothing of the static runtime libraries is exported beside the .def's entry point.
target_link_options(Quorl_VST PRIVATE "LINKER:--exclude-all-symbols")
# No symbol table in the shipped DLL.
target_link_options(Quorl_VST PRIVATE -s)
