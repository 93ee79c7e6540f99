#include <iostream>
#include <string>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#if defined(__GLIBC__) || __has_include(<malloc.h>)
#include <malloc.h>
#endif

#include "app/runner.h"

int main(int argc, char** argv) {
#ifdef M_MMAP_THRESHOLD
    // Pictures are let go during the duel (the title's, a card's enlarged copy): each large pixel
    // buffer gets pages of its own that go back to the system when it is freed. By default glibc
    // raises this threshold on the first such free, and later buffers then stay in the heap.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
#ifdef M_ARENA_MAX
    // One heap for every thread: the decoding thread makes the pictures the game thread later
    // lets go, and an arena of its own kept about 1.5 MB of freed room the game thread could not reuse.
    mallopt(M_ARENA_MAX, 1);
#endif
    std::vector<std::string> args(argv + 1, argv + argc);
    const int status = app::RunWithArgs(args, std::cin, std::cout, std::cerr);
#ifdef __EMSCRIPTEN__
    // A run that ends before its frame loop (help, a bad option, a start failure) ends the page's
    // program too, so the page can say why; a running loop returns to the page without coming here.
    emscripten_force_exit(status);
#endif
    return status;
}
