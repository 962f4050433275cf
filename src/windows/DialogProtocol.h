#pragma once
// Dialogs are modeless windows that behave as modal ones: the opener is
// disabled while the dialog is open, and the dialog re-enables it when it
// closes. The order of the steps differs from one pair of windows to the
// next, so each opening names where the opener's step goes.
//
// "Dialog enabled" is the step that loads the dialog: a dialog not loaded yet
// is built from its design right then, so every opening starts afresh.

#include "platform/qt/WindowRegistry.h"

#include <functional>

namespace vorlet::windows {

enum class OpenerStep {
    DisableFirst,   // opener disabled; dialog enabled; dialog prepared; shown
    DisableLast,    // dialog enabled; prepared; shown; opener disabled last
    KeepEnabled,    // dialog enabled; prepared; shown; the opener stays as it is
};

template <class D>
D& openDialog(qt::Window& opener, OpenerStep step, const std::function<void(D&)>& prepare = {}) {
    if (step == OpenerStep::DisableFirst) opener.setEnabled(false);
    D& dialog = qt::Forms::get<D>();
    dialog.setEnabled(true);
    if (prepare) prepare(dialog);
    dialog.Show(&opener);
    if (step == OpenerStep::DisableLast) opener.setEnabled(false);
    return dialog;
}

// The usual closing: the opener enabled, then the dialog unloaded.
void closeDialog(qt::Window& opener, qt::Window& dialog);

}  // namespace vorlet::windows
