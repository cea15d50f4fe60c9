# Developer tools under tools/: each sub-folder with C++ sources becomes one program.
#   tools/host      the command-line VST3 host (JUCE hosting, no plug-in code)
#   everything else links the plug-in's shared code.
file (GLOB VELMORA_TOOL_DIRS LIST_DIRECTORIES true "${CMAKE_SOURCE_DIR}/tools/*")

foreach (toolDir IN LISTS VELMORA_TOOL_DIRS)
    if (NOT IS_DIRECTORY "${toolDir}")
        continue()
    endif()

    file (GLOB toolSources CONFIGURE_DEPENDS "${toolDir}/*.cpp")
    if (NOT toolSources)
        continue()
    endif()

    get_filename_component (toolName "${toolDir}" NAME)
    set (target "velmora-${toolName}")
    add_executable (${target} ${toolSources})

    if (toolName STREQUAL "host")
        target_link_libraries (${target} PRIVATE velmora_hosting_code)
        target_compile_definitions (${target} PRIVATE
            VELMORA_BUNDLE_DIR="${VELMORA_BUNDLE_DIR}")
        add_dependencies (${target} Velmora_VST3)
    else()
        target_link_libraries (${target} PRIVATE velmora_code)
    endif()
endforeach()
