// A policy's values by source, and the item table that the policy provider
// keeps: for each policy id one config item holding the value of every
// source that has one; the value of the highest source bit present is the
// one in force.
//
// Values are owned by whoever holds the pointer: a Value handed to an item,
// to the table or to a store's SetValue is theirs from then on. Nothing here
// takes a lock; the table and its items are used from the provider's thread.
#pragma once

#include <brm/base/value.h>
#include <brm/export.h>
#include <brm/text/cstring.h>

#include <map>
#include <set>

namespace kpref {

class PolicyMap;

// One bit per source; a higher bit takes precedence over every lower one.
enum PolicySource : int {
  kPolicySourceDefault = 0x01,
  kPolicySourcePackageRecommend = 0x02,
  kPolicySourceGroupRecommended = 0x04,
  kPolicySourceUser = 0x10,
  kPolicySourceInstall = 0x20,
  kPolicySourceGroupMandatory = 0x40,
  kPolicySourceWebMandatory = 0x80,
};

// A store of policy values of one source (install options, web-mandatory
// values, the meeting client's user store).
class IPolicyStoreOfSource {
 public:
  class IPolicyStoreObserver {
   public:
    // The store's values changed; `full` when they were replaced as a whole.
    virtual void OnStoreUpdated(IPolicyStoreOfSource* store, int full) = 0;

   protected:
    ~IPolicyStoreObserver() {}
  };

  virtual int GetSourceType() = 0;
  virtual void SetObserver(IPolicyStoreObserver* observer) = 0;
  // The store's value of the id, or null. *owned 0: the store keeps it and
  // the caller copies it; non-zero: the caller owns it.
  virtual Value* GetValue(int id, int* owned) = 0;
  // Takes the value (null removes the id's value).
  virtual void SetValue(int id, Value* value, int notify) = 0;
  // The store's values as packed settings text; non-zero on success.
  virtual int Pack(Brm::CStringT<char>* out) = 0;
  // Takes packed settings text (as a whole replacement when `full`);
  // non-zero when the store took it.
  virtual int Apply(const Brm::CStringT<char>* text, int full) = 0;
  virtual ~IPolicyStoreOfSource() {}
};

// Turns a policy's key text into its id (243 or more: no policy).
class IPolicyIDSearcher {
 public:
  virtual int SearchPolicyID(const Brm::CStringT<char>& key) = 0;

 protected:
  ~IPolicyIDSearcher() {}
};

class IConfigItem {
 public:
  virtual ~IConfigItem() {}
  // No value of the sources 0x80, 0x40 or 0x20.
  virtual bool IsModifiable() const = 0;
  // The value kept for exactly that source, or null; not the caller's.
  virtual Value* GetSourceValue(int source) const = 0;
  // The value of the highest source present (0x80 down to 0x01), or null;
  // not the caller's.
  virtual Value* GetEffectiveValue() const = 0;
  // Source 0x10 present and nothing above it.
  virtual bool IsUserValue() const = 0;
  virtual int GetSources() const = 0;
};

class BRM_API ConfigItem : public IConfigItem {
 public:
  ConfigItem();
  virtual ~ConfigItem();
  virtual bool IsModifiable() const;
  virtual Value* GetSourceValue(int source) const;
  virtual Value* GetEffectiveValue() const;
  virtual bool IsUserValue() const;
  virtual int GetSources() const;

  // Takes the value, replacing (and deleting) the source's old one. A null
  // value, or a source that is not one bit of 0x01 to 0x80, does nothing and
  // takes nothing.
  void SetSourceValue(int source, Value* value);
  // Moves the source's value, when there is one, to *out (the caller's
  // from then on; *out untouched otherwise), clears the source's bits and
  // returns the new mask.
  int TakeSourceValue(int source, Value** out);

 private:
  ConfigItem(const ConfigItem&);
  ConfigItem& operator=(const ConfigItem&);

  // Owned; slot i holds the value of source 1 << i. Sources are single
  // bits up to 0x80: any other source keeps nothing.
  Value* m_values[8];
  int m_mask;
};

// Policy id to config item, with the built-in Boolean defaults. Operations
// that merge or drop a source add to `changed` (when not null) the ids whose
// value of that source is new or different; an id that merely lost a value
// is reported only by DropStore. Item pointers stay valid until the next
// operation that may delete items (the strips, merges, reloads and drops).
class BRM_API ConfigItemTable {
 public:
  typedef std::set<int> ChangedSet;
  typedef std::map<int, Value*> Collection;

  ConfigItemTable();
  ~ConfigItemTable();

  // The id's item, making it with the built-in default (source 0x01) when
  // the id has none; null for an id with neither.
  IConfigItem* GetItem(int id);
  // Takes the value; nothing (and nothing taken) for an id outside 0 to
  // 242, a source of 0 or a null value.
  void SetItemValue(int id, int source, Value* value);
  // Removes both sources (second 0: none) from the id's item, keeping the
  // value of the higher of the two in `removed`; true when the item was
  // deleted for having no source left.
  bool StripItemSources(int id, int first, int second, Collection* removed);
  void StripSources(int first, int second, Collection* removed);
  // Replaces every value of the sources 0x40 and 0x04 by the map's entries.
  void MergePolicyMap(const PolicyMap* map, IPolicyIDSearcher* searcher, ChangedSet* changed);
  // Replaces every value of the store's source by the store's values.
  void ReloadStore(IPolicyStoreOfSource* store, ChangedSet* changed);
  // Removes the store's source from every id it has a value for.
  void DropStore(IPolicyStoreOfSource* store, ChangedSet* changed);

 private:
  ConfigItemTable(const ConfigItemTable&);
  ConfigItemTable& operator=(const ConfigItemTable&);

  static const int kIds = 243;
  ConfigItem* m_items[kIds];         // by id; owned, each with a non-zero mask
  std::map<int, Value*> m_defaults;  // owned; items get copies
};

// Null equals only null; values of different kinds differ; Booleans,
// Integers and Strings compare by content; two values of any other one kind
// count as the same.
BRM_API int IsSameValue(const Value* a, const Value* b);

}  // namespace kpref
