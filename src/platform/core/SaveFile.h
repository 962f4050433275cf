#pragma once
// Saving a file so that it keeps what the user did not ask to change, by a
// path that no other user can steer.

#include "platform/core/Bytes.h"

#include <cstddef>
#include <functional>
#include <string>

namespace vorlet {

// Saves the pieces, one after another, as the file `path`: whole, or not at
// all, keeping what the file had.
//
// The path is found as PathWalk.h says: no link planted by another user in a
// shared sticky folder (/tmp, a team folder) is followed, and no other user's
// file there is written.
//
// The usual save writes a new file beside the old one, gives it the old
// file's owner, group, mode, ACL and extended attributes (FileAttributes.h),
// and renames it over the name: the file is replaced whole or not at all.
// Where no new file can stand for the old one, the bytes go into the file
// itself, which so keeps all it had: the file has another name, its
// attributes cannot be read, the folder takes no new file, a new file cannot
// be given the owner, group or attributes, or a mount holds the name. A
// second name in a shared sticky folder, which anyone could have linked
// there, is no such reason: the file is replaced all the same, or the save
// refused where no new file can stand for it.
//
// A save into the file itself changes no old byte before the new bytes are
// sure to fit (Room.h); a refused one is cut back to the old length. Such a
// save interrupted after its first old byte changed (killed, power lost, a
// write error) can leave a mix of old and new bytes, and where the file
// system refuses even the cut-back, the old bytes are followed by new ones.
//
// New bytes past the process's file-size limit (ulimit -f) are refused
// before anything is written. The saved file loses any set-user-ID and
// set-group-ID bits (in another user's file, those the system drops on a
// write), and a file's capabilities are not carried over to a new one. A file
// that replaces another is its owner's alone until its bytes are written; a
// new name's file is made with mode 0666, to which the system applies the
// umask or the folder's default ACL, as for any file made there, and keeps
// what it gets. Refuses anything but a regular file, a file the user may not
// write and, for root, a file whose mode has no write bit.
//
// False on any failure, with nothing left beside the file, unless the folder
// refuses even the removal of the new file, which then stays under a hidden
// name (".NAME.vorlet-XXXXXXXX.tmp"). A failure found only once the new bytes
// are in place, when the folder is flushed after the rename or the file after
// a save into it, leaves the new bytes in the file.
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
