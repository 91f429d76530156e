/*
 * Turns /proc/self/mountinfo into the volumes a user may browse: ParseMountInfo splits each line
 * into a TMountRow, UserVolumeMounts drops pseudo, system and bind mounts and repeats, and
 * MountedVolumes adds labels, makes sure the root is present and sorts by mount point.
 * VolumeIndexOf then maps a path to the volume holding it.
 */
#include "Volumes.h"

#include "FileRoutines.h"

#include <QFile>
#include <QStorageInfo>
#include <algorithm>
#include <array>
#include <string_view>

namespace tamvolo {
namespace {

bool IsUnder(const std::string& path, const std::string& dir) {
    // Every absolute path is under the root; otherwise the match must end at a slash, so
    // /media/disk is under /media but /mediafiles is not.
    if (dir == "/")
        return !path.empty() && path[0] == '/';
    return path == dir || (path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0 &&
                           path[dir.size()] == '/');
}

// True when one of the path's components is name: "/srv/chroot/dev/shm" has "dev".
bool HasComponent(const std::string& path, std::string_view name) {
    std::size_t pos = 0;
    while (pos < path.size()) {
        // find gives npos past the last slash, clipped to the end; a leading slash makes an empty
        // first component that matches no name.
        const std::size_t end = std::min(path.find('/', pos), path.size());
        if (std::string_view(path).substr(pos, end - pos) == name)
            return true;
        pos = end + 1;
    }
    return false;
}

// "\040" in mountinfo stands for a space, "\011" a tab, "\012" a newline,
// "\134" a backslash.
std::string Unescape(const QByteArray& field) {
    std::string out;
    out.reserve(std::size_t(field.size()));
    for (qsizetype i = 0; i < field.size(); ++i) {
        const auto digit = [&](qsizetype k) { return field[k] >= '0' && field[k] <= '7'; };
        // Only a backslash with three octal digits is decoded, e.g. \040 is 4*8 = 32, a space; any
        // other backslash stays as it is.
        if (field[i] == '\\' && i + 3 < field.size() && digit(i + 1) && digit(i + 2) &&
            digit(i + 3)) {
            out.push_back(
                char((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0')));
            // With the loop's own step this moves past all four characters.
            i += 3;
        } else {
            out.push_back(field[i]);
        }
    }
    return out;
}

// The first subvol= entry of the comma-separated super options, or empty when there is none.
QByteArray SubvolumeOf(const QByteArray& superOptions) {
    for (const QByteArray& option : superOptions.split(',')) {
        if (option.startsWith("subvol="))
            return option.mid(7);
    }
    return {};
}

// The mount shows a folder inside its file system rather than the whole of it.
bool IsFolderBind(const TMountRow& row) {
    if (row.root == "/")
        return false;
    // A network mount's root is the shared folder on the server.
    if (IsNetworkFileSystem(row.type))
        return false;
    // A btrfs subvolume mounted whole has its subvolume path as root (root /@home with
    // subvol=/@home), so only a different root is a folder.
    if (row.type == "btrfs")
        return row.root != SubvolumeOf(row.superOptions).toStdString();
    return true;
}

bool IsMemoryFileSystem(const QByteArray& type) {
    return type == "tmpfs" || type == "ramfs";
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
    // The root is kept whatever its type.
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
    // Scratch memory of the running system, not a place for the user's files;
    // in a chroot these sit below the chroot's own folder.
    if (IsMemoryFileSystem(type) &&
        (HasComponent(mountPoint, "dev") || HasComponent(mountPoint, "run") ||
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
    // Without a label, the device says which volume it is ("sda1", "overlay").
    QString name = label;
    if (name.isEmpty()) {
        std::string dev = device.toStdString();
        // A prefix test: /dev/sda1 becomes sda1.
        if (dev.rfind("/dev/", 0) == 0)
            dev.erase(0, 5);
        name = DisplayFileName(dev);
    }
    // With neither label nor device, the mount point stands alone.
    if (name.isEmpty())
        return where;
    return where + QStringLiteral(" [") + name + QLatin1Char(']');
}

std::vector<TMountRow> ParseMountInfo(const QByteArray& text) {
    std::vector<TMountRow> rows;
    for (const QByteArray& line : text.split('\n')) {
        // Fields split on single spaces; spaces inside paths come escaped as \040, so they do not
        // split a field.
        const QList<QByteArray> f = line.split(' ');
        // id, parent, device, root, mount point, options, optional fields,
        // "-", type, source, super options.
        const auto dash = std::find(f.begin() + std::min<qsizetype>(f.size(), 6), f.end(), "-");
        // Lines without six fields, or without type and source after the dash, are skipped, the
        // empty line after the last newline among them; super options may be absent.
        if (f.size() < 6 || f.end() - dash < 3)
            continue;
        rows.push_back({f[2].toStdString(), Unescape(f[3]), Unescape(f[4]), dash[1],
                        QByteArray::fromStdString(Unescape(dash[2])),
                        dash + 3 < f.end() ? dash[3] : QByteArray()});
    }
    return rows;
}

std::vector<TMountRow> UserVolumeMounts(const std::vector<TMountRow>& rows) {
    std::vector<TMountRow> out;
    for (const TMountRow& row : rows) {
        // The root is never taken for a folder bind.
        if (!IsBrowsableVolume(row.type, row.mountPoint) ||
            (row.mountPoint != "/" && IsFolderBind(row)))
            continue;
        const auto samePoint = std::find_if(out.begin(), out.end(), [&](const TMountRow& kept) {
            return kept.mountPoint == row.mountPoint;
        });
        // A later row on the same mount point replaces the kept one in its place.
        if (samePoint != out.end()) {
            *samePoint = row;
            continue;
        }
        // The same device and root mounted at a second point is listed once, at the first.
        const bool repeat = std::any_of(out.begin(), out.end(), [&](const TMountRow& kept) {
            return kept.device == row.device && kept.root == row.root;
        });
        if (!repeat)
            out.push_back(row);
    }
    return out;
}

std::vector<TVolume> MountedVolumes() {
    std::vector<TVolume> out;
    bool haveRoot = false;
    QFile file(QStringLiteral("/proc/self/mountinfo"));
    // An unreadable file gives no rows, and the root is then added from QStorageInfo alone.
    const QByteArray info = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    for (const TMountRow& row : UserVolumeMounts(ParseMountInfo(info))) {
        haveRoot = haveRoot || row.mountPoint == "/";
        // Network mounts get no label; VolumeText names them by their source instead.
        const QString label =
            IsNetworkFileSystem(row.type)
                ? QString()
                : QStorageInfo(QFile::decodeName(QByteArray::fromStdString(row.mountPoint))).name();
        out.push_back({row.mountPoint, VolumeText(row.mountPoint, row.type, row.source, label)});
    }
    if (!haveRoot) {
        const QStorageInfo root(QStringLiteral("/"));
        out.push_back({"/", VolumeText("/", root.fileSystemType(), root.device(), root.name())});
    }
    // Byte order of the mount points, so / comes first.
    std::sort(out.begin(), out.end(),
              [](const TVolume& a, const TVolume& b) { return a.mountPoint < b.mountPoint; });
    return out;
}

// The longest mount point the path is under wins: /home/u with / and /home gives the index of
// /home; -1 when none holds it, as for a relative path.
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
