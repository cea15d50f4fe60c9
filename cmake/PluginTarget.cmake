# The plug-in: one shared-code library (target "Velmora") that the VST3 bundle,
# the tests, the benchmarks and the tools link, plus the VST3 wrapper target.

file (GLOB VELMORA_RESOURCE_FILES CONFIGURE_DEPENDS
      "${CMAKE_SOURCE_DIR}/resources/*.ttf"
      "${CMAKE_SOURCE_DIR}/resources/*.png")

if (VELMORA_RESOURCE_FILES)
    juce_add_binary_data (VelmoraResources
                          HEADER_NAME BinaryData.h
                          NAMESPACE BinaryData
                          SOURCES ${VELMORA_RESOURCE_FILES})
endif()

juce_add_plugin (Velmora
    PRODUCT_NAME "${PROJECT_NAME}"
    COMPANY_NAME "${VELMORA_COMPANY}"
    COMPANY_WEBSITE "https://kestrin.audio"
    COMPANY_EMAIL ""
    PLUGIN_MANUFACTURER_CODE Kstn
    PLUGIN_CODE Vlmr
    VERSION ${PROJECT_VERSION}
    FORMATS VST3
    VST3_CATEGORIES Fx Mastering EQ
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS FALSE
    COPY_PLUGIN_AFTER_BUILD FALSE
    NEEDS_CURL TRUE
    NEEDS_WEB_BROWSER FALSE)

include (PatchedVst3Wrapper)
velmora_use_patched_vst3_wrapper()

file (GLOB_RECURSE VELMORA_SOURCES CONFIGURE_DEPENDS
      "${CMAKE_SOURCE_DIR}/common/*.cpp"
      "${CMAKE_SOURCE_DIR}/plugin/*.cpp"
      "${CMAKE_SOURCE_DIR}/dsp/*.cpp"
      "${CMAKE_SOURCE_DIR}/ui/*.cpp"
      "${CMAKE_SOURCE_DIR}/update/*.cpp")

target_sources (Velmora PRIVATE ${VELMORA_SOURCES})
target_include_directories (Velmora PUBLIC "${CMAKE_SOURCE_DIR}")
target_compile_definitions (Velmora PUBLIC ${VELMORA_JUCE_DEFINITIONS})

target_link_libraries (Velmora
    PRIVATE
        ${VELMORA_JUCE_MODULES}
    PUBLIC
        velmora_identity
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)

if (TARGET VelmoraResources)
    target_link_libraries (Velmora PUBLIC VelmoraResources)
endif()

# Everything that runs the real plug-in code (tests, benchmarks, tools) links this:
# the shared-code library plus the include paths and definitions it was built with.
add_library (velmora_code INTERFACE)
target_link_libraries (velmora_code INTERFACE Velmora)
target_include_directories (velmora_code INTERFACE
    "$<TARGET_PROPERTY:Velmora,INCLUDE_DIRECTORIES>")
target_compile_definitions (velmora_code INTERFACE
    "$<TARGET_PROPERTY:Velmora,COMPILE_DEFINITIONS>")
