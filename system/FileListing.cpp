/*
 * Turns one folder snapshot into listings: positions into the snapshot are picked by entry kind,
 * leading dot and mask, then sorted in display order. ListAllFiles sorts once; the listing-taking
 * ListFiles filters that sorted result while keeping its order, so a new mask needs no new sort.
 * Every listing shares the snapshot pointer rather than copying names.
 */
#include "FileListing.h"

#include "FileMask.h"
#include "NameArena.h"
#include "NameCollation.h"

namespace tamvolo {
namespace {

// The folder's files that the patterns match (all of them without
// patterns), by position. A name is read once, so one that two patterns
// match is listed (and renamed) once.
std::vector<std::uint32_t> MatchingFiles(const TFolderSnapshot& f,
                                         const std::vector<std::string>* patterns) {
    std::vector<std::uint32_t> files;
    for (std::size_t pos = 0; pos < f.Size(); ++pos) {
        const std::string_view name = f.Names[pos];
        // Only File-kind entries qualify, and with null patterns every such non-hidden entry is
        // kept.
        if (f.Kinds[pos] == TEntryKind::File && name[0] != '.' &&
            (!patterns || MatchesAnyPattern(*patterns, name)))
            files.push_back(std::uint32_t(pos));
    }
    return files;
}

std::shared_ptr<const TFileListing> SortedListing(std::shared_ptr<const TFolderSnapshot> folder,
                                                  std::vector<std::uint32_t> files) {
    auto listing = std::make_shared<TFileListing>();
    const TFolderSnapshot& f = *folder;
    listing->Order = std::move(files);
    // Positions are sorted instead of names, so each row stays tied to its snapshot slot and Name,
    // CStr and Inode read from the snapshot directly.
    SortByDisplayOrder(listing->Order, [&f](std::uint32_t pos) { return f.Names[pos]; });
    // Trims the capacity left over from push_back so the listing keeps four bytes for each file.
    listing->Order.shrink_to_fit();
    listing->Folder = std::move(folder);
    return listing;
}

} // namespace

std::shared_ptr<const TFileListing> ListFiles(std::shared_ptr<const TFolderSnapshot> folder,
                                              const std::string& mask) {
    const std::vector<std::string> patterns = SplitMask(mask);
    std::vector<std::uint32_t> files = MatchingFiles(*folder, &patterns);
    return SortedListing(std::move(folder), std::move(files));
}

std::shared_ptr<const TFileListing> ListAllFiles(std::shared_ptr<const TFolderSnapshot> folder) {
    std::vector<std::uint32_t> files = MatchingFiles(*folder, nullptr);
    return SortedListing(std::move(folder), std::move(files));
}

std::shared_ptr<const TFileListing> ListFiles(std::shared_ptr<const TFileListing> allFiles,
                                              const std::string& mask) {
    const std::vector<std::string> patterns = SplitMask(mask);
    // For a mask that matches every name, the same shared listing object is returned, and no new
    // one is built.
    if (MatchesEveryName(patterns))
        return allFiles;
    auto listing = std::make_shared<TFileListing>();
    // Room is reserved for every row, the most that can match; FitIfLoose then deals with the
    // spare capacity.
    listing->Order.reserve(allFiles->Count());
    for (std::size_t row = 0; row < allFiles->Count(); ++row) {
        // Walking the rows in order keeps the sorted order: rows a.txt, b.jpg, c.txt with mask
        // *.txt keep the positions of a.txt, then c.txt.
        if (MatchesAnyPattern(patterns, allFiles->Name(row)))
            listing->Order.push_back(allFiles->Order[row]);
    }
    FitIfLoose(listing->Order);
    listing->Folder = allFiles->Folder;
    return listing;
}

std::vector<std::string> SubfolderNames(const TFolderSnapshot& folder) {
    std::vector<std::string> names;
    for (std::size_t pos = 0; pos < folder.Size(); ++pos) {
        const TEntryKind kind = folder.Kinds[pos];
        const std::string_view name = folder.Names[pos];
        // Links to directories count as subfolders; the names keep the snapshot's order.
        if ((kind == TEntryKind::Directory || kind == TEntryKind::LinkToDirectory) &&
            name[0] != '.')
            names.emplace_back(name);
    }
    return names;
}

} // namespace tamvolo
