#pragma once
// Room for a save that writes into the file itself.
//
// Such a save must not change an old byte unless all the new ones fit, for a
// save refused part way would leave the file a mix of both. So before the
// first old byte changes:
//
// - room for every new byte is set aside where the file system can
//   (fallocate), and the bytes past the old end are written first, so that a
//   full disk meets the save before the rewrite;
// - where rewriting an old byte takes new room, the room the file system
//   reports free must cover it. That is every byte written on a file system
//   that writes changed blocks somewhere new (btrfs, ZFS...), and so on any
//   file system not known to rewrite in place (ext2/3/4, XFS, tmpfs, ramfs,
//   FAT, exFAT), such as one reached through an overlay, the network or FUSE,
//   whose kind the save cannot see. On one that rewrites in place but cannot
//   set room aside (ext2), the holes in the old part take new room, so they
//   and the growth must fit.
//
// The report is an estimate, so some room is kept over; a file system that
// reports no size at all cannot be checked, and the save goes on there.

#include <cstdint>

namespace vorlet {

// Makes sure the new bytes of a save into `fd`, `newSize` of them over
// `oldSize`, fit, as above. False when they may not; room set aside by then
// is given back when the file is cut back to `oldSize`.
bool makeRoom(int fd, std::uint64_t oldSize, std::uint64_t newSize);

}  // namespace vorlet
