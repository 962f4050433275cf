#pragma once
// Finding where a save writes, by a path that no other user can steer.
//
// The path is walked one part at a time by descriptors, so that nothing on
// the way can change between the look at a part and the step through it.
// A symbolic link met anywhere on it is followed, except in a shared sticky
// folder, where anyone who may write the folder can plant one: there only the
// saver's links and the folder owner's are followed. The same holds for a
// file there: anyone of them could have put it under the name another user
// saves to, so only the saver's files and the folder owner's are the saver's
// to write.

#include "platform/core/Descriptor.h"

#include <optional>
#include <string>

#include <sys/stat.h>
#include <sys/types.h>

namespace vorlet {

// Where a save writes: a folder held open and a name in it, and what both
// were when looked at (the name's links not followed).
struct Place {
    Descriptor folder;
    struct stat folderSeen {};
    std::string name;
    bool exists = false;
    struct stat seen {};
};

// A sticky folder that others than its owner may write: everyone (/tmp), or
// a group or the users its ACL names (a team folder; with an ACL the group
// bits are its mask).
bool sharedSticky(const struct stat& folder);

// Whether a link or file of `owner` in `folder` is the saver's to follow or
// write: anywhere but in a shared sticky folder, and there the saver's own and
// the folder owner's.
bool mayTrust(const struct stat& folder, uid_t owner);

// Walks `path` to the folder that holds its last part; that part need not
// exist. None where the path cannot be walked, a link on it may not be
// followed, or it names a folder.
std::optional<Place> findPlace(const std::string& path);

}  // namespace vorlet
