// The MIDI file library loses its song record when a file fails to load. The
// leak is the library's, once per refused file, and the leak checker of a
// sanitized build must not take it for ours; it reads this list at exit.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions()
{
    return "leak:libsmf.so\n";
}
