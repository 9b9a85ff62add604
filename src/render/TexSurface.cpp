/*
 * Appends records in order, raising the alias flag once any record links another, and indexes
 * names for Find.
 */
#include "render/TexSurface.h"

TPictureList::TPictureList(std::initializer_list<tTexSurface> records) {
    for (const tTexSurface& record : records)
        push_back(record);
}

void TPictureList::push_back(tTexSurface record) {
    Aliases = Aliases || record.Link >= 0;
    // emplace leaves an existing entry in place, so a duplicate name resolves to its first
    // position.
    FirstPositions.emplace(record.Name, int32_t(Records.size()));
    Records.push_back(std::move(record));
}

int32_t TPictureList::Find(std::string_view name) const {
    const auto found = FirstPositions.find(name);
    return found == FirstPositions.end() ? -1 : found->second;
}
