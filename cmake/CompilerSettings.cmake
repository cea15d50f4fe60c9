# Language level and build type defaults shared by every target.
set (CMAKE_CXX_STANDARD 17)
set (CMAKE_CXX_STANDARD_REQUIRED ON)
set (CMAKE_CXX_EXTENSIONS OFF)
set (CMAKE_POSITION_INDEPENDENT_CODE ON)

if (NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
    set (CMAKE_BUILD_TYPE Release CACHE STRING "Build type" FORCE)
endif()

find_program (CCACHE_PROGRAM ccache)
if (CCACHE_PROGRAM AND NOT DEFINED CMAKE_CXX_COMPILER_LAUNCHER)
    set (CMAKE_C_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
    set (CMAKE_CXX_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
endif()

# Settings that Debian's JUCE needs in every target that compiles JUCE modules.
set (VELMORA_JUCE_DEFINITIONS
     JUCE_USE_FLAC=0
     JUCE_USE_OGGVORBIS=0
     JUCE_USE_CURL=1
     JUCE_WEB_BROWSER=0
     JUCE_DISPLAY_SPLASH_SCREEN=0
     JUCE_VST3_CAN_REPLACE_VST2=0
     JUCE_STRICT_REFCOUNTEDPOINTER=1
     JUCE_MODAL_LOOPS_PERMITTED=0)

# The JUCE modules the plug-in's shared code is built from; the hosting build adds
# juce_audio_formats on top.
set (VELMORA_JUCE_MODULES
     juce::juce_core
     juce::juce_events
     juce::juce_data_structures
     juce::juce_graphics
     juce::juce_gui_basics
     juce::juce_gui_extra
     juce::juce_audio_basics
     juce::juce_audio_processors)

# Optional sanitizer builds of everything (tests included): VELMORA_SANITIZERS takes
# the list handed to -fsanitize, e.g. "address,undefined" or "thread". The host
# tests are left out of such builds, and the test command builds only the unit suite
# (and the fuzz targets) there. Line tables let the reports name file and line.
set (VELMORA_SANITIZERS "" CACHE STRING "Sanitizers to build with (-fsanitize=...), empty for none")
if (VELMORA_SANITIZERS)
    # Every report stops the process, so that it fails its test (undefined behaviour
    # would otherwise only be printed).
    add_compile_options (-fsanitize=${VELMORA_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options (-fsanitize=${VELMORA_SANITIZERS})

    if (CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        add_compile_options (-gline-tables-only)
    else()
        add_compile_options (-g1)
    endif()
endif()

# Coverage instrumentation for the libFuzzer targets (clang only; see Fuzz.cmake).
option (VELMORA_FUZZ "Build the libFuzzer targets (needs clang)" OFF)
if (VELMORA_FUZZ)
    if (NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message (FATAL_ERROR "VELMORA_FUZZ needs clang (configure with CC=clang-14 CXX=clang++-14)")
    endif()
    add_compile_options (-fsanitize=fuzzer-no-link)
endif()
