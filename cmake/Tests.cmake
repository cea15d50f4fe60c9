# GoogleTest suites under CTest.
#   velmora_tests       unit and component tests of the shared code (tests/common, tests/plugin, tests/dsp, tests/ui, tests/update)
#   velmora_host_tests  end-to-end tests that load the built VST3 bundle through JUCE's hosting (tests/host)

# How CTest may interleave the tests of one binary: the tests are discovered in three
# groups, each with its own properties.
#   Display: tests that place windows, move the pointer or grab the screen share the one
#   X display of the run, so they take turns (RESOURCE_LOCK).
#   Timed: tests that bound a wait, or count timer ticks, by the wall clock ask for two
#   processors, so that a busy run leaves them the time they measure (PROCESSORS).
# A new test of either kind joins its list (gtest filter patterns).
set (VELMORA_DISPLAY_TESTS "EditorWindow.*:AvKnob.HoverGlowsAndShowsThePlateOnlyWhileTheMouseIsOverTheBody")
set (VELMORA_TIMED_TESTS "UpdateFilesLock.*:UpdateFilesProcesses.*:UpdateFilesHandEdited.ASwapRace*:UpdateService.*:BrowserLauncher.*:AnimationTimer.*:MessageLoop.*:AvFader.ValuesArriving*:AvKnob.ValuesArriving*:VuMeter.LevelsArriving*")

function (velmora_discover_tests target)
    set (environment "HOME=${CMAKE_BINARY_DIR}/test-home")

    gtest_discover_tests (${target}
        DISCOVERY_MODE PRE_TEST
        TEST_FILTER "${VELMORA_DISPLAY_TESTS}"
        PROPERTIES ENVIRONMENT "${environment}" RESOURCE_LOCK x_display)

    gtest_discover_tests (${target}
        DISCOVERY_MODE PRE_TEST
        TEST_FILTER "${VELMORA_TIMED_TESTS}-${VELMORA_DISPLAY_TESTS}"
        PROPERTIES ENVIRONMENT "${environment}" PROCESSORS 2)

    gtest_discover_tests (${target}
        DISCOVERY_MODE PRE_TEST
        TEST_FILTER "*-${VELMORA_DISPLAY_TESTS}:${VELMORA_TIMED_TESTS}"
        PROPERTIES ENVIRONMENT "${environment}")
endfunction()

file (GLOB_RECURSE VELMORA_UNIT_TEST_SOURCES CONFIGURE_DEPENDS
      "${CMAKE_SOURCE_DIR}/tests/common/*.cpp"
      "${CMAKE_SOURCE_DIR}/tests/plugin/*.cpp"
      "${CMAKE_SOURCE_DIR}/tests/dsp/*.cpp"
      "${CMAKE_SOURCE_DIR}/tests/ui/*.cpp"
      "${CMAKE_SOURCE_DIR}/tests/update/*.cpp"
      "${CMAKE_SOURCE_DIR}/tests/support/*.cpp")

# ThreadSanitizer's runtime brings its own global operator new and delete, which
# the allocation counter replaces: that build goes without the counter and the
# tests that need it.
if (VELMORA_SANITIZERS MATCHES "thread")
    list (FILTER VELMORA_UNIT_TEST_SOURCES EXCLUDE REGEX "/tests/(support/AllocationCounter|plugin/AudioThreadAllocationTest)\\.cpp$")
endif()

pkg_check_modules (X11 REQUIRED IMPORTED_TARGET x11)

# The engine once more, built with its portable stereo loop (which x86-64 builds
# otherwise leave out) and renamed, so that the unit suite checks both loops
# (tests/dsp/PortableRemasterEngine.h).
add_library (velmora_portable_engine STATIC "${CMAKE_SOURCE_DIR}/dsp/RemasterEngine.cpp")
target_link_libraries (velmora_portable_engine PRIVATE velmora_code)
target_compile_definitions (velmora_portable_engine PRIVATE
    VELMORA_PORTABLE_ENGINE=1
    RemasterEngine=PortableRemasterEngine)

add_executable (velmora_tests "${CMAKE_SOURCE_DIR}/tests/TestMain.cpp" ${VELMORA_UNIT_TEST_SOURCES})
target_include_directories (velmora_tests PRIVATE "${CMAKE_SOURCE_DIR}/tests")

# A ThreadSanitizer build carries its suppressions inside the test binary
# (support/ThreadSanitizerOptions.cpp), so that a copy run by another account, which may
# not reach the source tree, needs nothing from it. Editing the list reconfigures.
if (VELMORA_SANITIZERS MATCHES "thread")
    set (suppressionsFile "${CMAKE_SOURCE_DIR}/tools/tsan-suppressions.txt")
    set_property (DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${suppressionsFile}")
    file (READ "${suppressionsFile}" VELMORA_TSAN_SUPPRESSIONS)
    file (CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/generated/ThreadSanitizerSuppressions.inc"
          CONTENT "R\"velmora(@VELMORA_TSAN_SUPPRESSIONS@)velmora\"\n" @ONLY)
    target_include_directories (velmora_tests PRIVATE "${CMAKE_BINARY_DIR}/generated")
endif()
target_link_libraries (velmora_tests PRIVATE velmora_portable_engine velmora_code GTest::gtest Threads::Threads PkgConfig::X11)
target_compile_definitions (velmora_tests PRIVATE
    VELMORA_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    VELMORA_TEST_OUTPUT_DIR="${CMAKE_BINARY_DIR}/test-output")

velmora_discover_tests (velmora_tests)

file (GLOB_RECURSE VELMORA_HOST_TEST_SOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/host/*.cpp")

# The end-to-end tests load the bundle into a hosting JUCE of their own; a
# sanitizer build runs the unit suite only.
if (VELMORA_HOST_TEST_SOURCES AND NOT VELMORA_SANITIZERS)
    add_executable (velmora_host_tests "${CMAKE_SOURCE_DIR}/tests/TestMain.cpp" "${CMAKE_SOURCE_DIR}/tests/support/ChildMode.cpp" ${VELMORA_HOST_TEST_SOURCES}
                    "${CMAKE_SOURCE_DIR}/tests/support/AllocationCounter.cpp")
    target_include_directories (velmora_host_tests PRIVATE "${CMAKE_SOURCE_DIR}/tests")
    target_link_libraries (velmora_host_tests PRIVATE velmora_hosting_code GTest::gtest Threads::Threads PkgConfig::X11)
    target_compile_definitions (velmora_host_tests PRIVATE
        VELMORA_BUNDLE_DIR="${VELMORA_BUNDLE_DIR}"
        VELMORA_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
        VELMORA_TEST_OUTPUT_DIR="${CMAKE_BINARY_DIR}/test-output")
    add_dependencies (velmora_host_tests Velmora_VST3)

    velmora_discover_tests (velmora_host_tests)
endif()

# Every test process is checked for leaks when it exits (LeakSanitizer needs only
# its runtime linked in; a sanitizer build brings its own checks).
if (NOT VELMORA_SANITIZERS AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_link_options (velmora_tests PRIVATE -fsanitize=leak)

    if (TARGET velmora_host_tests)
        target_link_options (velmora_host_tests PRIVATE -fsanitize=leak)
    endif()
endif()

# The command-line host, run the way the main job runs it, on the bundle just built.
if (TARGET velmora-host AND NOT VELMORA_SANITIZERS)
    add_test (NAME HostTool.RendersATestSignalThroughTheBuiltBundle
              COMMAND velmora-host "${VELMORA_BUNDLE_DIR}"
                      --output "${CMAKE_BINARY_DIR}/test-output/host-render.wav"
                      --set "Air=80 %" --set "Warm/Bright=WARM 20 %")
    set_tests_properties (HostTool.RendersATestSignalThroughTheBuiltBundle PROPERTIES
        PASS_REGULAR_EXPRESSION "Air +80 %.*Warm/Bright +WARM 20 %.*Output peak +1\\.0000.*Wrote"
        ENVIRONMENT "HOME=${CMAKE_BINARY_DIR}/test-home")
endif()
