#pragma once
// Saving a file so that it keeps what the user did not ask to change, by a
// path that no other user can steer.

#include "platform/core/Bytes.h"

#include <cstddef>
#include <functional>
#include <string>

namespace vorlet {

// Saves the pieces, one after another, as the file `path`.
//
// The path is walked one part at a time. A symbolic link met anywhere on it
// is followed, except in a sticky folder that others than its owner may write
// (/tmp, a team folder), where any of them can plant one: there only the
// saver's links and the folder owner's are followed, and any other refuses
// the save. A link stays a link; a dangling one makes the file it names.
//
// The usual save writes a new file beside the old one, gives it the old
// file's owner, group, mode, ACL and extended attributes, and renames it over
// the name: the file is replaced whole or not at all. Where no new file can
// stand for the old one (the file has another name, its attributes cannot be
// read, the folder takes no new file, a new file cannot be given the owner,
// group or attributes, or a mount holds the name), the bytes go into the file
// itself, which so keeps all it had. In a shared sticky folder, though, a
// second name may have been linked there by anyone: such a file is replaced
// all the same, or the save refused where no new file can stand for it.
//
// A save into the file itself makes sure the bytes fit before the first old
// byte changes: room is set aside where the file system can, the bytes past
// the old end are written first, and where rewriting needs new room (a file
// system that copies on write; holes in the old file where no room could be
// set aside) the free room the file system reports must cover it, with some
// to spare. A refused save is cut back to the old length. What still remains:
// that report is an estimate, so on such a file system the rewrite can run out
// of room part way; a save in place that is interrupted or fails after its
// first old byte changed (killed, power lost, a write error) can leave a mix
// of old and new bytes; and where the file system refuses even the cut-back,
// the old bytes are followed by some new ones.
//
// The saved file loses any set-user-ID and set-group-ID bits (in another
// user's file, those the system drops on a write), and a file's capabilities
// are not carried over to a new one. A file that replaces another is its
// owner's alone until its bytes are written; a new name's file is made with
// mode 0644, to which the system applies the umask or the folder's default
// ACL, and keeps what it gets. Refuses anything but a regular file, a file
// the user may not write and, for root, a file whose mode has no write bit.
// False on any failure, with nothing left beside the file. A failure found
// only once the new bytes are in place, when the folder is flushed after the
// rename or the file after a save into it, leaves the new bytes in the file.
bool saveFileBytes(const std::string& path, const WritePieces& pieces);
inline bool saveFileBytes(const std::string& path, const void* data, std::size_t size) {
    return saveFileBytes(path, WritePieces{{static_cast<const std::uint8_t*>(data), size}});
}
inline bool saveFileBytes(const std::string& path, const Bytes& data) {
    return saveFileBytes(path, data.data(), data.size());
}

// A write past the process's file-size limit (ulimit -f) raises a signal
// that ends the program, with all its unsaved work. Once this is called, such
// a write fails as any refused write does, and so does the save. The program
// calls it when it starts.
void keepRunningPastFileSizeLimits();

// Points of a save at which tests look at the files, or change them as
// another process could. `folder` is a descriptor of the folder the save
// writes in, `name` a name in it.
enum class SaveStep {
    Looked,   // `name` is the file's name, just looked at; nothing is written yet
    Written,  // the new bytes are in `name` (a new file, or the file itself);
              // a new file has no final mode, attributes or name yet
};
using SaveHook = std::function<void(SaveStep step, int folder, const std::string& name)>;
// Installs `hook` (an empty one removes it); returns the previous one.
SaveHook setSaveHook(SaveHook hook);

}  // namespace vorlet
