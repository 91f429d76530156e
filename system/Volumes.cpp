#include "Volumes.h"

#include "FileRoutines.h"

#include <QFile>
#include <QStorageInfo>
#include <algorithm>
#include <array>

namespace tamvolo {
namespace {

bool IsUnder(const std::string& path, const std::string& dir) {
    if (dir == "/")
        return !path.empty() && path[0] == '/';
    return path == dir || (path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0 &&
                           path[dir.size()] == '/');
}

} // namespace

bool IsNetworkFileSystem(const QByteArray& type) {
    static const std::array<const char*, 14> network = {
        "nfs",   "nfs4",       "cifs",        "smb", "smb3", "smbfs", "sshfs",
        "ncpfs", "fuse.sshfs", "fuse.rclone", "afs", "9p",   "davfs", "fuse.davfs2"};
    return std::find_if(network.begin(), network.end(), [&](const char* t) { return type == t; }) !=
           network.end();
}

bool IsBrowsableVolume(const QByteArray& type, const std::string& mountPoint) {
    if (mountPoint == "/")
        return true;
    static const std::array<const char*, 22> pseudo = {
        "proc",       "sysfs",   "cgroup",     "cgroup2",        "devpts",      "devtmpfs",
        "debugfs",    "tracefs", "securityfs", "pstore",         "bpf",         "configfs",
        "fusectl",    "mqueue",  "hugetlbfs",  "autofs",         "binfmt_misc", "efivarfs",
        "rpc_pipefs", "nsfs",    "selinuxfs",  "fuse.gvfsd-fuse"};
    if (std::find_if(pseudo.begin(), pseudo.end(), [&](const char* t) { return type == t; }) !=
        pseudo.end())
        return false;
    for (const char* system : {"/proc", "/sys", "/dev"}) {
        if (IsUnder(mountPoint, system))
            return false;
    }
    // Scratch memory of the running system, not a place for the user's files.
    if ((type == "tmpfs" || type == "ramfs") &&
        (IsUnder(mountPoint, "/run") || IsUnder(mountPoint, "/var/run") ||
         IsUnder(mountPoint, "/var/lock")))
        return false;
    // Read-only images of installed snaps and container layers.
    if (type == "squashfs" && IsUnder(mountPoint, "/snap"))
        return false;
    if (type == "overlay" || type == "nsfs")
        return false;
    return true;
}

QString VolumeText(const std::string& mountPoint, const QByteArray& type, const QByteArray& device,
                   const QString& label) {
    const QString where = DisplayFileName(mountPoint);
    if (IsNetworkFileSystem(type))
        return where + QLatin1Char(' ') + DisplayFileName(device.toStdString());
    return where + QStringLiteral(" [") + label + QLatin1Char(']');
}

std::vector<TVolume> MountedVolumes() {
    std::vector<TVolume> out;
    bool haveRoot = false;
    for (const QStorageInfo& info : QStorageInfo::mountedVolumes()) {
        const std::string mount = QFile::encodeName(info.rootPath()).toStdString();
        const QByteArray type = info.fileSystemType();
        if (!IsBrowsableVolume(type, mount))
            continue;
        if (std::any_of(out.begin(), out.end(),
                        [&](const TVolume& v) { return v.mountPoint == mount; }))
            continue; // mounted more than once: listed once
        haveRoot = haveRoot || mount == "/";
        out.push_back({mount, VolumeText(mount, type, info.device(), info.name())});
    }
    if (!haveRoot) {
        const QStorageInfo root(QStringLiteral("/"));
        out.push_back({"/", VolumeText("/", root.fileSystemType(), root.device(), root.name())});
    }
    std::sort(out.begin(), out.end(),
              [](const TVolume& a, const TVolume& b) { return a.mountPoint < b.mountPoint; });
    return out;
}

int VolumeIndexOf(const std::vector<TVolume>& volumes, const std::string& path) {
    int best = -1;
    for (std::size_t i = 0; i < volumes.size(); ++i) {
        const std::string& m = volumes[i].mountPoint;
        if (IsUnder(path, m) &&
            (best < 0 || m.size() > volumes[std::size_t(best)].mountPoint.size()))
            best = int(i);
    }
    return best;
}

} // namespace tamvolo
