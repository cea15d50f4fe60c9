// In a ThreadSanitizer build the test binary stops at the first data race with exit
// code 66, so that any report fails its test, and takes its suppressions (benign races
// inside JUCE only) from the source tree, whose path is quoted since it may hold spaces
// (which otherwise end an option). TSAN_OPTIONS in the environment still adds to or
// overrides these.

#if defined(__SANITIZE_THREAD__)
 #define VELMORA_THREAD_SANITIZER 1
#elif defined(__has_feature)
 #if __has_feature(thread_sanitizer)
  #define VELMORA_THREAD_SANITIZER 1
 #endif
#endif

#ifdef VELMORA_THREAD_SANITIZER
extern "C" const char* __tsan_default_options();

extern "C" const char* __tsan_default_options()
{
    return "halt_on_error=1:exitcode=66:second_deadlock_stack=1"
           ":suppressions=\"" VELMORA_SOURCE_DIR "/tools/tsan-suppressions.txt\"";
}
#endif
