# Developer programs, one per folder under tools/.

# velmora-host: the command-line VST3 host. It loads the built bundle through JUCE's
# hosting, so it links the hosting build of JUCE and none of the plug-in's code.
add_executable (velmora-host
    "${CMAKE_SOURCE_DIR}/tools/host/HostMain.cpp"
    "${CMAKE_SOURCE_DIR}/tools/host/TestSignal.cpp")
target_link_libraries (velmora-host PRIVATE velmora_hosting_code)
target_compile_definitions (velmora-host PRIVATE VELMORA_BUNDLE_DIR="${VELMORA_BUNDLE_DIR}")
add_dependencies (velmora-host Velmora_VST3)

# velmora-snapshot: renders painters, widgets and the editor to PNG files; one
# source file per group of scenes, all in its folder.
file (GLOB VELMORA_SNAPSHOT_SOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tools/snapshot/*.cpp")
add_executable (velmora-snapshot ${VELMORA_SNAPSHOT_SOURCES})
target_link_libraries (velmora-snapshot PRIVATE velmora_code)

# velmora-woodgen: regenerates resources/fx_wood.png of this source tree.
add_executable (velmora-woodgen "${CMAKE_SOURCE_DIR}/tools/woodgen/WoodGen.cpp")
target_link_libraries (velmora-woodgen PRIVATE velmora_code)
target_compile_definitions (velmora-woodgen PRIVATE VELMORA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
