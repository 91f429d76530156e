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
// run-time tmpfs and snap images are left out; "/" is always kept.
bool IsBrowsableVolume(const QByteArray& fileSystemType, const std::string& mountPoint);

// nfs, cifs, smb, sshfs and the like: shown with their remote source.
bool IsNetworkFileSystem(const QByteArray& fileSystemType);

// The mount point, a space, then the remote source for a network mount,
// else the label in square brackets (empty brackets when there is none).
QString VolumeText(const std::string& mountPoint, const QByteArray& fileSystemType,
                   const QByteArray& device, const QString& label);

// The browsable volumes of the system, sorted by mount point.
std::vector<TVolume> MountedVolumes();

// The volume holding path: the longest mount point that is path itself or
// one of its ancestors; -1 when none.
int VolumeIndexOf(const std::vector<TVolume>& volumes, const std::string& path);

} // namespace tamvolo
