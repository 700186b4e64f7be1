// The movie tests play files through Qt Multimedia's FFmpeg backend, whose leak the shared suppressions
// name by the plugin. FFmpeg's libraries keep no frame pointers, so only the slow unwinder reaches the
// plugin in the stack of such an allocation; the address sanitizer reads this hook in sanitizer builds,
// and nothing calls it otherwise.
extern "C" const char *__asan_default_options();

extern "C" const char *__asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}
