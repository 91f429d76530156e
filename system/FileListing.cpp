#include "FileListing.h"

#include "FileMask.h"
#include "NameCollation.h"

namespace tamvolo {

std::shared_ptr<const TFileListing> ListFiles(std::shared_ptr<const TFolderSnapshot> folder,
                                              const std::string& mask) {
    auto listing = std::make_shared<TFileListing>();
    const TFolderSnapshot& f = *folder;
    const std::vector<std::string> patterns = SplitMask(mask);
    std::vector<std::uint32_t> files;
    for (std::size_t pos = 0; pos < f.Size(); ++pos) {
        const std::string_view name = f.Names[pos];
        if (f.Kinds[pos] == TEntryKind::File && name[0] != '.' && MatchesAnyPattern(patterns, name))
            files.push_back(std::uint32_t(pos));
    }
    // A name is read once, so one that two patterns match is listed (and
    // renamed) once.
    listing->Order = std::move(files);
    SortByDisplayOrder(listing->Order, [&f](std::uint32_t pos) { return f.Names[pos]; });
    listing->Order.shrink_to_fit();
    listing->Folder = std::move(folder);
    return listing;
}

std::vector<std::string> SubfolderNames(const TFolderSnapshot& folder) {
    std::vector<std::string> names;
    for (std::size_t pos = 0; pos < folder.Size(); ++pos) {
        const TEntryKind kind = folder.Kinds[pos];
        const std::string_view name = folder.Names[pos];
        if ((kind == TEntryKind::Directory || kind == TEntryKind::LinkToDirectory) &&
            name[0] != '.')
            names.emplace_back(name);
    }
    return names;
}

} // namespace tamvolo
