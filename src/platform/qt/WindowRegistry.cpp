/*
 * Keeps at most one window per type in a table of guarded pointers; lookups drop entries whose
 * window was already destroyed, and unloading removes the entry before the window is deleted
 * later.
 */
#include "platform/qt/WindowRegistry.h"

#include <QPointer>

#include <vector>

namespace vorlet::qt {

namespace {

std::map<std::type_index, QPointer<Window>>& loaded() {
    static std::map<std::type_index, QPointer<Window>> table;
    return table;
}

}  // namespace

void WindowRegistry::add(std::type_index type, Window* window) { loaded()[type] = window; }

Window* WindowRegistry::lookup(std::type_index type) {
    auto it = loaded().find(type);
    if (it == loaded().end()) return nullptr;
    // The guarded pointer is null once its window was destroyed without Unload, so the stale entry
    // is dropped.
    if (!it->second) {
        loaded().erase(it);
        return nullptr;
    }
    return it->second.data();
}

void WindowRegistry::Unload(Window* window) {
    if (!window) return;
    for (auto it = loaded().begin(); it != loaded().end(); ++it) {
        if (it->second == window) {
            loaded().erase(it);
            break;
        }
    }
    window->stopTimers();
    window->hide();
    window->setEnabled(false);
    window->deleteLater();
}

void WindowRegistry::unloadAll() {
    // Collected first, because Unload erases from the map being walked.
    std::vector<Window*> windows;
    for (auto& [type, window] : loaded())
        if (window) windows.push_back(window.data());
    for (Window* w : windows) Unload(w);
}

}  // namespace vorlet::qt
