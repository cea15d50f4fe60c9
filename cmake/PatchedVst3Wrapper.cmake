# The plug-in's VST3 wrapper is compiled from a patched copy of JUCE's, made here at configure
# time from the installed files and cmake/patches/juce-7.0.5-vst3-wrapper.patch (the patch file
# says what it guards against). Nothing else of JUCE changes. Configuring fails when the patch
# no longer applies, e.g. after a JUCE update: then the patch has to be looked at again.
#
# velmora_use_patched_vst3_wrapper() is called after juce_add_plugin.

find_program (VELMORA_PATCH_PROGRAM patch REQUIRED)

set (VELMORA_VST3_WRAPPER_PATCH "${CMAKE_SOURCE_DIR}/cmake/patches/juce-7.0.5-vst3-wrapper.patch")

function (velmora_use_patched_vst3_wrapper)
    set (work "${CMAKE_BINARY_DIR}/juce-patched.work")
    set (patched "${CMAKE_BINARY_DIR}/juce-patched")
    set (wrapperSource "juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp")

    # The wrapper's entry source (copied unchanged) and the two files the patch touches.
    set (files
         "${wrapperSource}"
         "juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp"
         "juce_audio_processors/format_types/juce_VST3Common.h")

    # JUCE's files have CRLF line ends; the copies (and so the patch) use LF.
    file (REMOVE_RECURSE "${work}")

    foreach (file IN LISTS files)
        file (READ "${JUCE_MODULES_DIR}/${file}" text)
        string (REPLACE "\r\n" "\n" text "${text}")
        file (WRITE "${work}/${file}" "${text}")
        set_property (DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${JUCE_MODULES_DIR}/${file}")
    endforeach()

    set_property (DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${VELMORA_VST3_WRAPPER_PATCH}")

    execute_process (COMMAND "${VELMORA_PATCH_PROGRAM}" -p1 --batch --forward --fuzz=0 --no-backup-if-mismatch
                             --input "${VELMORA_VST3_WRAPPER_PATCH}"
                     WORKING_DIRECTORY "${work}"
                     RESULT_VARIABLE result
                     OUTPUT_VARIABLE output
                     ERROR_VARIABLE output)

    if (NOT result EQUAL 0)
        message (FATAL_ERROR "The VST3 wrapper patch no longer applies to the JUCE in ${JUCE_MODULES_DIR}:\n"
                             "${VELMORA_VST3_WRAPPER_PATCH}\n${output}")
    endif()

    # Only changed files are replaced, so a new configure does not rebuild the wrapper.
    foreach (file IN LISTS files)
        get_filename_component (folder "${patched}/${file}" DIRECTORY)
        file (MAKE_DIRECTORY "${folder}")
        file (COPY_FILE "${work}/${file}" "${patched}/${file}" ONLY_IF_DIFFERENT)
    endforeach()

    file (REMOVE_RECURSE "${work}")

    # JUCE hands the wrapper source to the plug-in's VST3 target through this interface
    # library; swap it for the patched copy.
    get_target_property (sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
    list (FIND sources "${JUCE_MODULES_DIR}/${wrapperSource}" index)

    if (index EQUAL -1)
        message (FATAL_ERROR "juce_audio_plugin_client_VST3 no longer lists ${JUCE_MODULES_DIR}/${wrapperSource}")
    endif()

    list (REMOVE_AT sources ${index})
    list (INSERT sources ${index} "${patched}/${wrapperSource}")
    set_target_properties (juce_audio_plugin_client_VST3 PROPERTIES INTERFACE_SOURCES "${sources}")

    # The wrapper includes its module's other files relative to itself ("../utility/..."): they
    # are not copied but found from the original VST3 folder, so each exists once.
    set_source_files_properties ("${patched}/${wrapperSource}" PROPERTIES
        INCLUDE_DIRECTORIES "${JUCE_MODULES_DIR}/juce_audio_plugin_client/VST3")
endfunction()
