/*
 * Implements a named base object with a virtual copy protocol and a collection that owns such
 * objects. CreateNew makes an empty object of the same class, and Assign copies another object
 * into it. The collection holds its items by unique_ptr and deep-copies them through CreateNew
 * followed by Assign. It initialises each item through ForEach.
 */
#include "foundation/Base.h"

namespace {

std::string CutName(std::string_view name) {
    // Names are cut to at most MaxNameLength bytes.
    return std::string(name.substr(0, TBrimBaseObject::MaxNameLength));
}

std::string DefaultName(std::string_view className) {
    // The first character of the class name is dropped, so "TBrimBaseObject" gives
    // "BrimBaseObject_Default", before the result is cut.
    return CutName(std::string(className.substr(1)) + "_Default");
}

} // namespace

TBrimBaseObject::TBrimBaseObject() : TBrimBaseObject("TBrimBaseObject") {}

TBrimBaseObject::TBrimBaseObject(std::string_view className) : FName(DefaultName(className)) {}

void TBrimBaseObject::SetName(std::string_view name) {
    FName = CutName(name);
}

std::unique_ptr<TBrimBaseObject> TBrimBaseObject::CreateNew() const {
    return std::make_unique<TBrimBaseObject>();
}

bool TBrimBaseObject::Assign(const TBrimBaseObject* source) {
    // A null source fails and leaves the name unchanged.
    if (!source) return false;
    FName = source->FName;
    return true;
}

bool TBrimBaseObject::Initialize() {
    return true;
}

TBrimStaticCollection::TBrimStaticCollection() : TBrimStaticCollection("TBrimStaticCollection") {}

TBrimStaticCollection::TBrimStaticCollection(std::string_view className) : TBrimBaseObject(className) {}

TBrimStaticCollection::~TBrimStaticCollection() {
    Clear();
}

TBrimBaseObject* TBrimStaticCollection::GetItem(int32_t index) const {
    // An index out of range gives null and not an error.
    if (index < 0 || index >= Count()) return nullptr;
    return FItems[static_cast<size_t>(index)].get();
}

int32_t TBrimStaticCollection::Add(std::unique_ptr<TBrimBaseObject> item) {
    FItems.push_back(std::move(item));
    // Returns the new item's index; null items are accepted.
    return Count() - 1;
}

void TBrimStaticCollection::Clear() {
    FItems.clear();
}

bool TBrimStaticCollection::ForEach(const TBrimForEachAction& action, void* value1, void* value2) {
    for (size_t i = 0; i < FItems.size(); ++i) {
        // Null entries are skipped, and the loop stops at the first item for which the action
        // returns false.
        if (FItems[i] && !action(*this, FItems[i], value1, value2)) return false;
    }
    return true;
}

std::unique_ptr<TBrimBaseObject> TBrimStaticCollection::CreateNew() const {
    return std::make_unique<TBrimStaticCollection>();
}

bool TBrimStaticCollection::Assign(const TBrimBaseObject* source) {
    if (!TBrimBaseObject::Assign(source)) return false;
    const auto* collection = dynamic_cast<const TBrimStaticCollection*>(source);
    // The source must itself be a collection.
    if (!collection) return false;
    TBrimBaseObjects copies;
    copies.reserve(collection->FItems.size());
    for (const auto& entry : collection->FItems) {
        // Null entries are copied as nulls so the indices stay the same.
        if (!entry) {
            copies.push_back(nullptr);
            continue;
        }
        std::unique_ptr<TBrimBaseObject> copy = entry->CreateNew();
        if (!copy->Assign(entry.get())) {
            // When a copy fails the collection is emptied and the copies made so far are freed
            // with the local vector.
            Clear();
            return false;
        }
        copies.push_back(std::move(copy));
    }
    // The items are replaced only after every copy has succeeded.
    FItems = std::move(copies);
    return true;
}

bool TBrimStaticCollection::Initialize() {
    if (!TBrimBaseObject::Initialize()) return false;
    // Initialises each non-null item and stops at the first failure.
    return ForEach([](TBrimStaticCollection&, std::unique_ptr<TBrimBaseObject>& item, void*,
                      void*) { return item->Initialize(); },
                   nullptr, nullptr);
}
