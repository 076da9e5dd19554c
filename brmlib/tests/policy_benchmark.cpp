// A Boolean policy query against a plain map lookup of the same ids, and the
// making of the policy provider (its install-option reads of the registry,
// its worker and Init) against the same number of bare RegGetValueW calls.
#include <windows.h>
#include <benchmark/benchmark.h>
#include <brm/pref/policy_api.h>
#include <brm/pref/policy_provider.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Path under HKEY_LOCAL_MACHINE, shared by the two registry benchmarks. Both write it before
// timing and delete the whole tree afterwards, PackageRecommend included, so running them needs
// write access to that hive and leaves nothing below this key.
const wchar_t kPerInstall[] = L"Software\\parlantenmeeting\\PerInstall";

// Ids spread over the table: defaults, and values of other sources.
const int kIds[] = {0, 15, 17, 24, 34, 40, 50, 62, 84, 97, 125, 145, 154, 231, 242, 36};

// Queries the process-wide provider; the call is not handed one, so the provider has to exist
// before the loop starts and must outlive it. Creation and the two SetUserValue calls stay outside
// the timed loop.
void BM_BooleanPolicyQuery(benchmark::State& state) {
  kpref::IPolicyProvider* provider = kpref::CreatePolicyProvider(kpref::PolicyContext_s());
  // Ids 24 and 36 are both in kIds, so two of every sixteen queries meet a value set here. 36 gets
  // an integer although the query asks for a Boolean, which brings that type mismatch into the
  // measurement. The null last argument means that no observer is named as the source of the
  // change.
  provider->SetUserValue(24, Value::CreateBooleanValue(true), 1, nullptr);
  provider->SetUserValue(36, Value::CreateIntegerValue(1), 1, nullptr);
  size_t i = 0;
  int sum = 0;
  for (auto _ : state) {
    int value = 0;
    bool locked = false, user = false;
    // kIds has exactly 16 entries, so the mask 15 turns the running counter into an index: after
    // 15 comes 16 & 15 = 0. Changing the number of ids means changing the mask here and in the map
    // benchmark. Both the return value and the output value enter the sum, so neither result is
    // unused.
    sum += Brm::QueryBooleanPolicyValueFromMemory(static_cast<kpref::kPolicyId>(kIds[i++ & 15]), value,
                                                  &locked, &user) +
           value;
  }
  // Makes the sum count as used; without it the compiler could drop the additions and perhaps the
  // work that feeds them.
  benchmark::DoNotOptimize(sum);
  // The provider is one per process, and creating it again returns the existing one. Left alive,
  // it would make BM_CreatePolicyProvider time a mere lookup in its first iteration.
  kpref::DestoryPolicyProvider();
}
BENCHMARK(BM_BooleanPolicyQuery);

void BM_StdMapLookup(benchmark::State& state) {
  std::map<int, bool> values;
  // Fills ids 0 to 242, which covers each entry of kIds, so every lookup below is a hit. Multiples
  // of three are true: 15 gives true, 17 gives false.
  for (int id = 0; id < 243; ++id) values[id] = (id % 3) == 0;
  size_t i = 0;
  int sum = 0;
  for (auto _ : state) {
    const auto found = values.find(kIds[i++ & 15]);
    sum += found != values.end() && found->second ? 1 : 0;
  }
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_StdMapLookup);

// The names the two install-option stores read (kind 2 skips one), each
// present in the registry, so every read finds a value.
const wchar_t* const kNames[] = {L"kInstallOption",
                                 L"nogoogle",
                                 L"nofacebook",
                                 L"nosso",
                                 L"disableloginwithemail",
                                 L"min2tray",
                                 L"defaultuseportraitview",
                                 L"enableupdate",
                                 L"noaeroonwin7",
                                 L"login_domain",
                                 L"fullscreenwhenjoin",
                                 L"autohidetoolbar",
                                 L"confirmwhenleave",
                                 L"showconnectedtime",
                                 L"usedualmonitor",
                                 L"enablesplitscreen",
                                 L"disablecomputeraudio",
                                 L"mutevoipwhenjoin",
                                 L"hidenovideouser",
                                 L"hidenonvideousers",
                                 L"usepmi",
                                 L"audioautoadjust",
                                 L"enableoriginalsound",
                                 L"enableechocancellation",
                                 L"setusesystemdefaultspeakerforvoip",
                                 L"setusesystemdefaultmicforvoip",
                                 L"kdisableimlinkpreview",
                                 L"blockuntrustedsslcert",
                                 L"embeduseragentstring",
                                 L"enablemirroreffect",
                                 L"enablehidcontrol",
                                 L"disablescreenshare",
                                 L"disabledirectshare",
                                 L"kdisablechat",
                                 L"kdisableft",
                                 L"kdisablelocalrecord",
                                 L"kdisablecmr",
                                 L"kdisablesendvideo",
                                 L"kdisablerecvvideo",
                                 L"kdisableannotation",
                                 L"alwaysshowvideopreviewdialog",
                                 L"enablestartmeetingwithroomsystem",
                                 L"appendcallernameforroomsystem",
                                 L"recordpath",
                                 L"proxypac",
                                 L"proxy",
                                 L"proxyserver",
                                 L"proxybypass",
                                 L"disablevirtualbkgnd",
                                 L"presenttoroomwithaudio",
                                 L"legacycapturemode",
                                 L"account",
                                 L"bandwidthlimitup",
                                 L"bandwidthlimitdown",
                                 L"enableindependentdataport",
                                 L"enablecloudswitch",
                                 L"enableembedbrowserforsso",
                                 L"disablecertpin",
                                 L"enablewechatlogin",
                                 L"enableqqlogin",
                                 L"enablealipaylogin",
                                 L"enablephonelogin",
                                 L"kssohost",
                                 L"ssohost",
                                 L"disableremotecontrol",
                                 L"disableremotesupport",
                                 L"setwebdomain",
                                 L"keepsignedin",
                                 L"disablewhiteboard",
                                 L"forcessourl",
                                 L"disabledesktopshare",
                                 L"disableaudiooverproxy",
                                 L"disablevideooverproxy",
                                 L"disablesharingoverproxy",
                                 L"enableelevateforadvdscp",
                                 L"enablesharevideo",
                                 L"enableshareaudio",
                                 L"showkivowinwhensharing",
                                 L"enforcesignintojoin",
                                 L"mutewhenlockscreen",
                                 L"enableautouploaddumps",
                                 L"enableautouploadmemlogs"};

// Stores each of kNames as a string value under the given key. RegCreateKeyExW also creates
// missing parent keys and opens a key that is already there, so the order in which the two paths
// are written does not matter.
void WriteOptions(const std::wstring& path) {
  HKEY key = nullptr;
  ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
  for (const wchar_t* name : kNames) {
    // The size passed with the text is in bytes and counts the terminating null: "true" takes (4 +
    // 1) * 2 = 10 bytes, "9" takes 4.
    const wchar_t* text = wcscmp(name, L"kInstallOption") == 0 ? L"9" : L"true";
    ::RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                     static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t)));
  }
  ::RegCloseKey(key);
}

// Both keys are filled before the first creation, because the install options are read while the
// provider is being made.
void BM_CreatePolicyProvider(benchmark::State& state) {
  WriteOptions(kPerInstall);
  WriteOptions(std::wstring(kPerInstall) + L"\\PackageRecommend");
  for (auto _ : state) {
    benchmark::DoNotOptimize(kpref::CreatePolicyProvider(kpref::PolicyContext_s()));
    // The provider has to go before the next iteration, or CreatePolicyProvider would return the
    // same instance and build nothing. Its destruction is kept off the clock.
    state.PauseTiming();
    kpref::DestoryPolicyProvider();
    state.ResumeTiming();
  }
  ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, kPerInstall);
}
// The iteration count is fixed, and equal to that of BM_BareRegistryReads, so the two results rest
// on the same number of rounds.
BENCHMARK(BM_CreatePolicyProvider)->Iterations(300);

// The reads the two stores make, each as one RegGetValueW: the machine's
// store reads every name, the recommended store all but "enableupdate".
void BM_BareRegistryReads(benchmark::State& state) {
  WriteOptions(kPerInstall);
  const std::wstring recommended = std::wstring(kPerInstall) + L"\\PackageRecommend";
  WriteOptions(recommended);
  for (auto _ : state) {
    for (const std::wstring& path : {std::wstring(kPerInstall), recommended}) {
      for (const wchar_t* name : kNames) {
        // kNames has 82 entries, so one iteration makes 82 + 81 = 163 reads. A name added to the
        // list adds two reads here unless it is skipped for one store as well.
        if (path == recommended && wcscmp(name, L"enableupdate") == 0) continue;
        wchar_t buffer[259];
        // Has to be set anew for each read, since RegGetValueW overwrites it with the byte count
        // of the value. After "9" it would hold 4, too small for the 10 bytes of the next "true",
        // and that call would fail instead of copying the text.
        DWORD size = sizeof(buffer);
        benchmark::DoNotOptimize(
            ::RegGetValueW(HKEY_LOCAL_MACHINE, path.c_str(), name, RRF_RT_REG_SZ, nullptr, buffer, &size));
      }
    }
  }
  ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, kPerInstall);
}
BENCHMARK(BM_BareRegistryReads)->Iterations(300);

}  // namespace
