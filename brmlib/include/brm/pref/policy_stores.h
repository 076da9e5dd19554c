// The two policy stores built into the policy provider: the values that the
// web service imposes (source 0x80), and the install options found in the
// registry under HKEY_LOCAL_MACHINE\Software\parlantenmeeting\PerInstall
// (kind 32, source 0x20) or its subkey "PackageRecommend" (kind 2, source
// 0x02). Both keep their values per policy id and write nothing back; both
// answer GetValue with values they keep (owned flag 0).
#pragma once

#include <brm/export.h>
#include <brm/pref/config_item.h>
#include <brm/text/cstring.h>

#include <map>

namespace kpref {

class BRM_API WebMandatoryPolicyStore : public IPolicyStoreOfSource {
 public:
  WebMandatoryPolicyStore();
  virtual ~WebMandatoryPolicyStore();
  virtual int GetSourceType();  // 128
  virtual void SetObserver(IPolicyStoreObserver* observer);
  virtual Value* GetValue(int id, int* owned);
  // Ids above 242 are refused (the value is freed); null removes.
  virtual void SetValue(int id, Value* value, int notify);
  virtual int Pack(Brm::CStringT<char>* out);                    // 0
  virtual int Apply(const Brm::CStringT<char>* text, int full);  // 0

 private:
  WebMandatoryPolicyStore(const WebMandatoryPolicyStore&);
  WebMandatoryPolicyStore& operator=(const WebMandatoryPolicyStore&);

  IPolicyStoreObserver* m_observer;  // not owned, not called
  std::map<int, Value*> m_values;    // owned
};

class BRM_API MSIPolicyStore : public IPolicyStoreOfSource {
 public:
  explicit MSIPolicyStore(int kind);  // 32 or 2
  virtual ~MSIPolicyStore();
  virtual int GetSourceType();  // the kind
  virtual void SetObserver(IPolicyStoreObserver* observer);
  virtual Value* GetValue(int id, int* owned);
  virtual void SetValue(int id, Value* value, int notify);       // keeps nothing
  virtual int Pack(Brm::CStringT<char>* out);                    // 0
  virtual int Apply(const Brm::CStringT<char>* text, int full);  // 0

  // Fills the store from the registry: the install-option bits, then the
  // named options in their fixed order. Within the store the first value
  // read for an id wins. A missing, empty or unreadable value, and a
  // Boolean text outside the ten words, leave the option unset.
  void LoadInstallOptions();
  Brm::CStringT<wchar_t> GetRegistrySubkey() const;  // "PackageRecommend" for kind 2

 protected:
  class Reader;
  void ReadInstallOptionBits(Reader& reader);
  void ReadBooleanOption(Reader& reader, const wchar_t* name, int id, bool inverted);
  void ReadStringOption(Reader& reader, const wchar_t* name, int id);

 private:
  MSIPolicyStore(const MSIPolicyStore&);
  MSIPolicyStore& operator=(const MSIPolicyStore&);
  void Keep(int id, Value* value);

  IPolicyStoreObserver* m_observer;  // not owned, not called
  std::map<int, Value*> m_values;    // owned
  int m_kind;
};

}  // namespace kpref
