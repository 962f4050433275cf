/*
 * Re-enables the opener first, then unloads the dialog it opened.
 */
#include "windows/DialogProtocol.h"

namespace vorlet::windows {

void closeDialog(qt::Window& opener, qt::Window& dialog) {
    opener.setEnabled(true);
    qt::Forms::Unload(&dialog);
}

}  // namespace vorlet::windows
