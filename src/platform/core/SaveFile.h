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
// is followed, except in a sticky folder that everyone may write (such as
// /tmp), where anyone can plant one: there only the saver's links and the
// folder owner's are followed, and any other refuses the save. A link stays a
// link; a dangling one makes the file it names.
//
// The usual save writes a new file beside the old one, gives it the old
// file's owner, group, mode, ACL and extended attributes, and renames it over
// the name: the file is replaced whole or not at all. Where no new file can
// stand for the old one (the file has another name, the folder takes no new
// file, a new file cannot be given the owner, group or attributes, or a mount
// holds the name), the bytes go into the file itself, which so keeps all it
// had. Those bytes are written where the file grows first, so a refusal (a
// full disk among them) leaves the old bytes whole; a save in place that is
// interrupted after its first old byte changed (killed, power lost, a write
// error) can leave a mix of old and new bytes.
//
// The saved file loses any set-user-ID and set-group-ID bits (in another
// user's file, those the system drops on a write), and a file's capabilities
// are not carried over to a new one. A new file gets what the umask leaves of
// 0644 and is its owner's alone until its bytes are written. Refuses anything
// but a regular file, a file the user may not write and, for root, a file
// whose mode has no write bit. False on any failure, with nothing left beside
// the file.
bool saveFileBytes(const std::string& path, const WritePieces& pieces);
inline bool saveFileBytes(const std::string& path, const void* data, std::size_t size) {
    return saveFileBytes(path, WritePieces{{static_cast<const std::uint8_t*>(data), size}});
}
inline bool saveFileBytes(const std::string& path, const Bytes& data) {
    return saveFileBytes(path, data.data(), data.size());
}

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
