// In a ThreadSanitizer build the test binary stops at the first data race with exit
// code 66, so that any report fails its test, and carries the suppressions of
// tools/tsan-suppressions.txt (benign races inside JUCE only) within itself: it reads no
// file of the source tree, which a helper of another account may not reach.
// TSAN_OPTIONS in the environment still adds to or overrides these.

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
    return "halt_on_error=1:exitcode=66:second_deadlock_stack=1";
}

extern "C" const char* __tsan_default_suppressions();

extern "C" const char* __tsan_default_suppressions()
{
    return
 #include "ThreadSanitizerSuppressions.inc"
        ;
}
#endif
