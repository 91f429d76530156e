#pragma once

#include <QByteArray>
#include <QString>
#include <string>
#include <vector>

namespace tamvolo {

// A mounted file system as the drive box lists it.
struct TVolume {
    std::string mountPoint; // bytes, POSIX form
    QString text;           // "/media/ann/USB [USB]", "/mnt/share //server/share"
};

// Whether a user would browse this mount: kernel and pseudo file systems,
// run-time memory file systems (also a chroot's /dev/shm or /run) and snap
// images are left out; "/" is always kept.
bool IsBrowsableVolume(const QByteArray& fileSystemType, const std::string& mountPoint);

// nfs, cifs, smb, sshfs and the like: shown with their remote source.
bool IsNetworkFileSystem(const QByteArray& fileSystemType);

// The mount point, a space, then the remote source for a network mount,
// else in square brackets the label, or without one the device (less its
// "/dev/"); the mount point alone when neither is known.
QString VolumeText(const std::string& mountPoint, const QByteArray& fileSystemType,
                   const QByteArray& device, const QString& label);

// One line of /proc/self/mountinfo, octal escapes undone.
struct TMountRow {
    std::string device;     // "major:minor" of the file system
    std::string root;       // the folder of the file system seen at the mount point
    std::string mountPoint; // bytes, POSIX form
    QByteArray type;
    QByteArray source; // the device or the remote share
    QByteArray superOptions;
};
std::vector<TMountRow> ParseMountInfo(const QByteArray& text);

// The mounts a user picks as volumes, one per file system, in mount order:
// browsable ones only, leaving out bind mounts of a folder (a root other than
// the file system's own, a btrfs subvolume counting as its own) and repeats of
// a file system already kept. Of two mounts on one point the later, which
// hides the other, is kept.
std::vector<TMountRow> UserVolumeMounts(const std::vector<TMountRow>& rows);

// The volumes of the system, sorted by mount point; "/" always among them.
std::vector<TVolume> MountedVolumes();

// The volume holding path: the longest mount point that is path itself or
// one of its ancestors; -1 when none.
int VolumeIndexOf(const std::vector<TVolume>& volumes, const std::string& path);

} // namespace tamvolo
