#pragma once
// One instance per window. The first use of a window creates it from its
// design and runs its load step; unloading stops its timers, hides it and
// destroys it, so the next use starts from the design again.
//
// The object is deleted once control is back in the event loop: a window may
// unload itself from inside one of its own handlers.

#include "platform/qt/Window.h"

#include <map>
#include <typeindex>

namespace vorlet::qt {

class WindowRegistry {
public:
    // The loaded instance of W, loading it first when needed.
    template <class W>
    static W& get() {
        if (W* existing = find<W>()) return *existing;
        auto* made = new W();
        add(typeid(W), made);
        made->load();
        return *made;
    }

    // The loaded instance of W, or nullptr.
    template <class W>
    static W* find() {
        return static_cast<W*>(lookup(typeid(W)));
    }

    template <class W>
    static bool isLoaded() {
        return find<W>() != nullptr;
    }

    static void Unload(Window* window);
    // Unloads every window (the end of a test, the end of the program).
    static void unloadAll();

private:
    static void add(std::type_index type, Window* window);
    static Window* lookup(std::type_index type);
};

// Shorthand for the forms: `Forms::get<Form1>()`.
using Forms = WindowRegistry;

}  // namespace vorlet::qt
