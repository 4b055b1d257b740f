// A race of our own between a thread that a third-party library started and the main thread. The
// thread-sanitizer build runs it with the suppressions the tests use and expects the race reported: a
// suppression that names a library must not hide what our code does on that library's threads.
#include <SDL.h>

namespace {

int counter = 0;

int bump(void*)
{
    for (int i = 0; i < 1000; ++i)
        ++counter;
    return 0;
}

} // namespace

int main()
{
    SDL_Thread* thread = SDL_CreateThread(bump, "bump", nullptr);
    if (!thread)
        return 2;
    bump(nullptr);
    SDL_WaitThread(thread, nullptr);
    return counter > 0 ? 0 : 1;
}
