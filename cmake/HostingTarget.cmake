# JUCE compiled with VST3 hosting switched on, for the command-line host and the
# end-to-end tests only. The plug-in itself never hosts anything.
add_library (velmora_hosting STATIC)

target_link_libraries (velmora_hosting
    PRIVATE
        ${VELMORA_JUCE_MODULES}
        juce::juce_audio_formats
        juce::pkgconfig_JUCE_IMG_LINUX_DEPS     # Debian's JUCE decodes images with the system libpng/libjpeg
        juce::pkgconfig_JUCE_CURL_LINUX_DEPS    # and does web access through curl (JUCE_USE_CURL=1)
    PUBLIC
        velmora_identity
        juce::juce_recommended_config_flags)

target_compile_definitions (velmora_hosting PUBLIC
    ${VELMORA_JUCE_DEFINITIONS}
    JUCE_PLUGINHOST_VST3=1
    JUCE_STANDALONE_APPLICATION=1
)

add_library (velmora_hosting_code INTERFACE)
target_link_libraries (velmora_hosting_code INTERFACE velmora_hosting)
target_include_directories (velmora_hosting_code INTERFACE
    "${CMAKE_SOURCE_DIR}"
    "$<TARGET_PROPERTY:velmora_hosting,INCLUDE_DIRECTORIES>")
target_compile_definitions (velmora_hosting_code INTERFACE
    "$<TARGET_PROPERTY:velmora_hosting,COMPILE_DEFINITIONS>")

# The bundle folder of the built plug-in, handed to the hosting code as a define.
set (VELMORA_BUNDLE_DIR "$<TARGET_FILE_DIR:Velmora_VST3>/../..")
