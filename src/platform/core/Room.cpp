#include "platform/core/Room.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <linux/btrfs.h>
#include <linux/btrfs_tree.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <vector>

namespace vorlet {

namespace {

// File systems that write a changed block back where it was: rewriting an
// allocated byte takes no new room.
bool rewritesInPlace(const struct statfs& fs) {
    switch (static_cast<unsigned long>(fs.f_type)) {
    case EXT4_SUPER_MAGIC:  // ext2 and ext3 too
    case XFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case RAMFS_MAGIC:
    case MSDOS_SUPER_MAGIC:  // FAT and VFAT
    case EXFAT_SUPER_MAGIC: return true;
    default: return false;
    }
}

// Bytes of holes in the first `size` bytes of `fd`: they take room when
// written. All of them when the file system cannot tell.
std::uint64_t holesIn(int fd, std::uint64_t size) {
    std::uint64_t holes = 0;
    for (off_t at = 0; static_cast<std::uint64_t>(at) < size;) {
        const off_t hole = ::lseek(fd, at, SEEK_HOLE);
        if (hole < 0) return size;
        if (static_cast<std::uint64_t>(hole) >= size) break;
        off_t data = ::lseek(fd, hole, SEEK_DATA);
        if (data < 0 && errno != ENXIO) return size;
        // No data after the hole: it runs to the end.
        if (data < 0 || static_cast<std::uint64_t>(data) > size) data = static_cast<off_t>(size);
        holes += static_cast<std::uint64_t>(data - hole);
        at = data;
    }
    return holes;
}

// A small btrfs keeps data and metadata in the same room and counts as free
// the part it holds back for its own use, which no data can take: the bytes
// of that part, where it is so.
std::uint64_t heldBackByBtrfs(int fd, const struct statfs& fs) {
    if (static_cast<unsigned long>(fs.f_type) != BTRFS_SUPER_MAGIC) return 0;
    // Asked with no slots, btrfs tells how many kinds of room it has.
    btrfs_ioctl_space_args count{};
    if (::ioctl(fd, BTRFS_IOC_SPACE_INFO, &count) != 0 || count.total_spaces == 0) return 0;
    const std::size_t slots = count.total_spaces;
    std::vector<unsigned char> buffer(sizeof(btrfs_ioctl_space_args) + slots * sizeof(btrfs_ioctl_space_info));
    auto* query = reinterpret_cast<btrfs_ioctl_space_args*>(buffer.data());
    query->space_slots = slots;
    if (::ioctl(fd, BTRFS_IOC_SPACE_INFO, query) != 0) return 0;
    bool shared = false;
    std::uint64_t held = 0;
    for (std::size_t i = 0; i < std::min<std::uint64_t>(query->total_spaces, slots); ++i) {
        const btrfs_ioctl_space_info& space = query->spaces[i];
        const std::uint64_t both = BTRFS_BLOCK_GROUP_DATA | BTRFS_BLOCK_GROUP_METADATA;
        if ((space.flags & both) == both) shared = true;
        if ((space.flags & BTRFS_SPACE_INFO_GLOBAL_RSV) && space.total_bytes > space.used_bytes)
            held = space.total_bytes - space.used_bytes;
    }
    return shared ? held : 0;
}

// Whether the free room reported covers `needed` bytes with the file
// system's own bookkeeping for them, and some over, since the report is an
// estimate.
bool freeRoomCovers(int fd, const struct statfs& fs, std::uint64_t needed) {
    if (needed == 0 || fs.f_blocks == 0) return true;
    const std::uint64_t block = fs.f_frsize > 0 ? static_cast<std::uint64_t>(fs.f_frsize) : 4096;
    // Root may use the blocks kept back for it, where they are counted apart;
    // a copy-on-write file system counts raw room as free and keeps none.
    const std::uint64_t freeBlocks = ::geteuid() == 0 && rewritesInPlace(fs) ? fs.f_bfree : fs.f_bavail;
    const std::uint64_t heldBlocks = (heldBackByBtrfs(fd, fs) + block - 1) / block;
    const std::uint64_t blocks = (needed + block - 1) / block;
    // A 32nd more for the blocks that map them, several times what ext2 needs
    // with 1 KiB blocks (one per 256) and more than the checksums and extent
    // records of a copy-on-write file system; 64 blocks for what any write
    // changes besides, whatever its size: the inode, bitmaps, tree nodes.
    const std::uint64_t bookkeeping = blocks / 32 + 64;
    return freeBlocks >= heldBlocks + blocks + bookkeeping;
}

}  // namespace

bool makeRoom(int fd, std::uint64_t oldSize, std::uint64_t newSize) {
    struct statfs fs {};
    if (::fstatfs(fd, &fs) != 0) return false;
    const bool inPlace = rewritesInPlace(fs);
    // Asked before room is set aside, which a copy-on-write file system may
    // count as used only later.
    if (!inPlace && !freeRoomCovers(fd, fs, newSize)) return false;
    if (newSize == 0 || ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(newSize)) == 0) return true;
    if (errno != EOPNOTSUPP && errno != ENOSYS) return false;
    if (!inPlace) return true;
    const std::uint64_t rewritten = std::min(oldSize, newSize);
    const std::uint64_t holes = holesIn(fd, rewritten);
    return holes == 0 || freeRoomCovers(fd, fs, newSize - rewritten + holes);
}

}  // namespace vorlet
