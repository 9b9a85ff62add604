#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A small object framework: named objects and owning collections of them that copy themselves deeply and
// check that all their members are ready.

class TBrimBaseObject {
public:
    // Names are short strings: longer ones are cut to this many characters.
    static constexpr size_t MaxNameLength = 32;

    // The name starts as the class name without its "T", followed by "_Default".
    TBrimBaseObject();
    virtual ~TBrimBaseObject() = default;
    TBrimBaseObject(const TBrimBaseObject&) = delete;
    TBrimBaseObject& operator=(const TBrimBaseObject&) = delete;

    const std::string& Name() const { return FName; }

    virtual void SetName(std::string_view name);
    // A new object of this object's own class, as that class creates it.
    virtual std::unique_ptr<TBrimBaseObject> CreateNew() const;
    // Takes the source's name; false when there is no source.
    virtual bool Assign(const TBrimBaseObject* source);
    virtual bool Initialize();

protected:
    // For derived classes: their default name is made from their own class name.
    explicit TBrimBaseObject(std::string_view className);

private:
    std::string FName;
};

using TBrimBaseObjects = std::vector<std::unique_ptr<TBrimBaseObject>>;

class TBrimStaticCollection;
// Called for each non-empty entry with the collection, the entry (which the action may replace) and the two
// user values given to ForEach; giving false stops the pass.
using TBrimForEachAction = std::function<bool(
    TBrimStaticCollection& collection, std::unique_ptr<TBrimBaseObject>& item, void* value1, void* value2)>;

// An owning, growable collection of objects; entries may be empty.
class TBrimStaticCollection : public TBrimBaseObject {
public:
    TBrimStaticCollection();
    ~TBrimStaticCollection() override;

    int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
    const TBrimBaseObjects& Items() const { return FItems; }

    // The item at the index, or nullptr when the index is outside [0, Count) or the entry is empty.
    TBrimBaseObject* GetItem(int32_t index) const;
    // Appends the item (which may be empty) and gives its index.
    int32_t Add(std::unique_ptr<TBrimBaseObject> item);
    void Clear();
    // Gives false when an action stopped the pass.
    bool ForEach(const TBrimForEachAction& action, void* value1, void* value2);

    std::unique_ptr<TBrimBaseObject> CreateNew() const override;
    // Deep copy: each entry is copied as a new object of its own class, empty entries stay empty. A source
    // that is not a collection, or an entry whose copy fails, gives false and (in the second case) an empty
    // collection. The copy is made before the old items go, so the source may be held by this collection.
    bool Assign(const TBrimBaseObject* source) override;
    // True when every item initializes; the first item that does not ends the pass.
    bool Initialize() override;

protected:
    explicit TBrimStaticCollection(std::string_view className);

private:
    TBrimBaseObjects FItems;
};
