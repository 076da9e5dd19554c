#include "module_loader.h"

#include <brm/messaging/archive_service.h>
#include <brm/pref/client_data.h>
#include <tinyxml.h>

#include <cstdio>
#include <cstring>
#include <utility>

#include "xml_guard.h"

namespace Brm {

IBrmModuleLoader::IBrmModuleLoader() {}
IBrmModuleLoader::IBrmModuleLoader(const IBrmModuleLoader&) {}
IBrmModuleLoader::~IBrmModuleLoader() {}
IBrmModuleLoader& IBrmModuleLoader::operator=(const IBrmModuleLoader&) {
  return *this;
}

IBrmModuleRegistry::~IBrmModuleRegistry() {}

namespace module {

namespace {

CBrmModuleRegistry* g_registry = nullptr;

const char kIdleHandlerCap[] = "IdleHandler";
const size_t kMaxListBytes = 1024 * 1024;

// A plain file name: no folder, drive or stream part, nothing a file name
// cannot hold, and no leading or trailing dot or space (which the system
// would strip or read as a relative folder).
bool IsPlainModuleName(const std::string& name) {
  if (name.empty() || name.size() > 200) return false;
  for (const char c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || std::strchr("\\/:*?\"<>|", c)) return false;
  }
  const char first = name.front();
  const char last = name.back();
  return first != '.' && first != ' ' && last != '.' && last != ' ';
}

// The list's text through the depth check, then TinyXML.
bool ParseList(const std::string& text, TiXmlDocument& document) {
  if (!Archive::XmlTextIsAcceptable(text.c_str(), text.size(), Archive::OutsideTextLimits())) return false;
  document.Parse(text.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
  return !document.Error();
}

}  // namespace

CBrmModuleRegistry::CBrmModuleRegistry() {}

CBrmModuleRegistry::~CBrmModuleRegistry() {
  if (g_registry == this) g_registry = nullptr;
  app = nullptr;
  ui = nullptr;
}

IQVAppProvider* CBrmModuleRegistry::GetAppProvider() {
  return app;
}

IQVUIProvider* CBrmModuleRegistry::GetUIProvider() {
  return ui;
}

CBrmModuleLoader::CBrmModuleLoader() {
  g_registry = &registry_;
}

// Modules are not terminated here: the host unloads them before it lets the
// library go. One it left loaded stays mapped, since its object may still be
// called.
CBrmModuleLoader::~CBrmModuleLoader() {
  g_registry = nullptr;
  registry_.app = nullptr;
  registry_.ui = nullptr;
  for (ModuleEntry* entry : modules_) {
    entry->library.release();
    delete entry;
  }
  modules_.clear();
}

bool CBrmModuleLoader::ComputeHostFolder() {
  wchar_t path[1024] = {};
  const DWORD length = ::GetModuleFileNameW(nullptr, path, 1023);
  if (length == 0 || length >= 1023) return false;
  std::wstring folder(path, length);
  const size_t slash = folder.find_last_of(L'\\');
  if (slash != std::wstring::npos) folder.erase(slash + 1);
  wideHostFolder_ = folder;
  CStringT<char> narrow;
  _cstring_set(narrow, 0, folder.c_str(), folder.size());
  hostFolder_ = narrow;
  return true;
}

int CBrmModuleLoader::LoadModulesFromFile(const char* path) {
  if (!ComputeHostFolder() || !path) return 0;
  std::string text;
  if (!Archive::ReadBoundedFile(CStringT<wchar_t>(path).c_str(), kMaxListBytes, text)) return 0;
  TiXmlDocument document;
  if (!ParseList(text, document)) return 0;
  return LoadDocument(document);
}

int CBrmModuleLoader::LoadModulesFromXml(const char* xml) {
  if (!ComputeHostFolder() || !xml) return 0;
  const std::string text(xml);
  if (text.size() > kMaxListBytes) return 0;
  TiXmlDocument document;
  if (!ParseList(text, document)) return 0;
  return LoadDocument(document);
}

int CBrmModuleLoader::LoadDocument(TiXmlDocument& document) {
  TiXmlElement* root = document.FirstChildElement();
  if (!root) return 0;
  int result = 1;
  for (TiXmlElement* element = root->FirstChildElement("module"); element;
       element = element->NextSiblingElement("module")) {
    if (!LoadModuleElement(element)) {
      result = 0;
      break;
    }
  }
  IQVAppProvider* provider = registry_.GetAppProvider();
  if (result == 1 && provider) {
    for (ModuleEntry* entry : modules_) {
      if (!(entry->caps & 1) || !entry->object) continue;
      IQVIdleHandler* handler = dynamic_cast<IQVIdleHandler*>(entry->object);
      if (handler) provider->AddIdleHandle(handler);
    }
  }
  return result;
}

int CBrmModuleLoader::LoadModuleElement(TiXmlElement* element) {
  const char* nameText = element->Attribute("name");
  const char* typeText = element->Attribute("type");
  const char* capsText = element->Attribute("caps");
  const std::string name = nameText ? nameText : "";
  const std::string type = typeText ? typeText : "";
  if (name.empty()) return 1;
  if (!IsPlainModuleName(name)) return 0;
  // File names are the same file whatever their letter case.
  const std::string fileName = name + ".dll";
  for (ModuleEntry* entry : modules_) {
    const std::string held(entry->path.c_str());
    if (held.size() >= fileName.size() &&
        ::CompareStringOrdinal(CStringT<wchar_t>(held.c_str() + held.size() - fileName.size()).c_str(), -1,
                               CStringT<wchar_t>(fileName.c_str()).c_str(), -1, TRUE) == CSTR_EQUAL &&
        (held.size() == fileName.size() || held[held.size() - fileName.size() - 1] == '\\')) {
      return 1;
    }
  }
  ModuleEntry* entry = new ModuleEntry();
  if (!BindModuleLibrary(entry, name)) {
    if (entry->library && entry->object && entry->term) entry->term(entry->object);
    delete entry;  // and its library with it
    return 0;
  }
  entry->serial = ++lastSerial_;
  modules_.push_back(entry);
  entry->caps = ParseModuleCaps(CStringT<char>(capsText ? capsText : ""));
  if (type == "App") {
    IQVAppProvider* app = dynamic_cast<IQVAppProvider*>(entry->object);
    if (app) registry_.app = app;
  } else if (type == "UI") {
    IQVUIProvider* ui = dynamic_cast<IQVUIProvider*>(entry->object);
    if (ui) registry_.ui = ui;
  }
  BrmMQ_GetService()->RegisterClient(entry->object);
  return 1;
}

bool CBrmModuleLoader::BindModuleLibrary(ModuleEntry* entry, const std::string& name) {
  CStringT<char> path(hostFolder_);
  path += (name + ".dll").c_str();
  const std::wstring widePath = wideHostFolder_ + CStringT<wchar_t>((name + ".dll").c_str()).c_str();
  // The module from the host folder by its full path; its dependencies from
  // its own folder and the system folder only. The default search would also
  // try the current directory, where anyone may leave a library.
  entry->library.reset(::LoadLibraryExW(widePath.c_str(), nullptr,
                                        LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32));
  if (!entry->library) return false;
  entry->init = reinterpret_cast<InitModuleFunction>(
      reinterpret_cast<void (*)()>(::GetProcAddress(entry->library.get(), "InitModule")));
  entry->term = reinterpret_cast<TermModuleFunction>(
      reinterpret_cast<void (*)()>(::GetProcAddress(entry->library.get(), "TermModule")));
  if (!entry->init || !entry->term) {
    entry->library.reset();
    entry->init = nullptr;
    entry->term = nullptr;
    return false;
  }
  entry->path = path;
  entry->object = entry->init();
  return entry->object != nullptr;
}

int CBrmModuleLoader::ParseModuleCaps(const CStringT<char>& caps) {
  int bits = 0;
  size_t next = 0;
  for (;;) {
    CStringT<char> token;
    const size_t after = caps.NextToken(next, ';', token);
    if (after == 0) break;
    token.Trim();
    if (!(token == kIdleHandlerCap)) break;
    bits |= 1;
    next = after;
  }
  return bits;
}

int CBrmModuleLoader::UnloadAllModules() {
  registry_.app = nullptr;
  registry_.ui = nullptr;
  IBrmMessageQueueService* service = BrmMQ_GetService();
  for (ModuleEntry* entry : modules_) {
    service->UnregisterClient(entry->object);
    if (entry->library && entry->object) {
      entry->term(entry->object);
      entry->object = nullptr;
    }
    entry->init = nullptr;
    entry->term = nullptr;
    entry->path = CStringT<char>();
  }
  for (ModuleEntry* entry : modules_) {
    if (entry->library && walking_ > 0) unloadedDuringWalk_.push_back(std::move(entry->library));
    delete entry;  // unloads its library unless a walk still holds it
  }
  modules_.clear();
  // The data module's root died with its module; a cached pointer would
  // hand out freed memory.
  NotifyClientDataTermed();
  return 1;
}

ModuleEntry* CBrmModuleLoader::FindLiveEntry(unsigned long serial) const {
  for (ModuleEntry* entry : modules_) {
    if (entry->serial == serial) return entry;
  }
  return nullptr;
}

// Each module loaded when the walk starts, in load order, unless a module's
// callback has unloaded it meanwhile.
template <typename Call>
void CBrmModuleLoader::CallEachModule(Call call) {
  std::vector<unsigned long> serials;
  for (ModuleEntry* entry : modules_) serials.push_back(entry->serial);
  ++walking_;
  for (unsigned long serial : serials) {
    ModuleEntry* entry = FindLiveEntry(serial);
    if (entry && entry->object) call(entry->object);
  }
  if (--walking_ == 0) {
    // Unloaded on leaving this block, after the walk's last callback.
    std::vector<platform::UniqueModule> unloaded;
    unloaded.swap(unloadedDuringWalk_);
  }
}

int CBrmModuleLoader::DeliverMessageToModules(const char* name, BrmMQ_Msg* message) {
  if (!message) return 0;
  CallEachModule([&](IBrmMessageQueueClient* object) { object->OnMessage(name, 0, message, 0); });
  return 1;
}

int CBrmModuleLoader::NotifyModules(const char* name, uintptr_t payload) {
  if (!payload) return 0;
  CallEachModule([&](IBrmMessageQueueClient* object) { object->OnNotify(name, 0, payload); });
  return 1;
}

}  // namespace module

IBrmModuleRegistry* GetModuleRegistry() {
  return module::g_registry;
}

}  // namespace Brm
