// Message round trips (MakeMsg, then ParseMsg into a second object) for a
// one-field and a twelve-field message, against bare TinyXML printing and
// parsing of the same text in the same run: the archive's own cost beside
// the XML library's. Then the worst texts the limits on outside text let
// through, parsed by the archive beside TinyXML alone.
#include <windows.h>

#include <benchmark/benchmark.h>
#include <brm/messaging/archive_service.h>
#include <brm/messaging/message_catalogue.h>
#include <tinyxml.h>

#include <cstdio>

#include <string>
#include <utility>
#include <vector>

namespace {

using Brm::CStringT;

void FillOne(CQVMBMessage_PolicyUpdated& message) {
  message.Set_packed_settings(CStringT<char>("eyJwb2xpY2llcyI6WzEsMiwzLDQsNSw2XSwidmVyc2lvbiI6Mn0="));
}

void FillTwelve(CQVMBMessage_Assistant_SIP_CallPeerRequest& message) {
  message.Set_PeerURI(CStringT<char>("sip:4085551234@pbx.example.com"));
  message.Set_DisplayNumber(CStringT<char>("+1 408 555 1234"));
  message.Set_FormatNumber(CStringT<char>("+14085551234"));
  message.Set_CountryCode(1);
  message.Set_RemainingDialingPart(CStringT<char>(""));
  message.Set_PeerName(CStringT<char>("R\xC3\xA9gine & Co"));
  message.Set_LineId(CStringT<char>("line-1"));
  message.Set_OriginalPeerUri(CStringT<char>("tel:4085551234"));
  message.Set_EMCallType(0);
  message.Set_StrBSSID(CStringT<char>("00:11:22:33:44:55"));
  message.Set_GpsLatitude(CStringT<char>("37.3861"));
  message.Set_GpsLongitude(CStringT<char>("-122.0839"));
}

template <typename Message, void (*Fill)(Message&)>
void BM_MessageRoundTrip(benchmark::State& state) {
  Message sent;
  Fill(sent);
  Message received;
  for (auto _ : state) {
    Brm::BrmMQ_Msg* frame = sent.MakeMsg(-1);
    const int parsed = frame ? received.ParseMsg(frame) : 0;
    Brm::CBrmMessageHelper::FreeMsg(frame);
    if (parsed != 1) state.SkipWithError("the round trip failed");
    benchmark::DoNotOptimize(received);
  }
}
BENCHMARK_TEMPLATE(BM_MessageRoundTrip, CQVMBMessage_PolicyUpdated, FillOne)
    ->Name("BM_MessageRoundTrip/1_field");
BENCHMARK_TEMPLATE(BM_MessageRoundTrip, CQVMBMessage_Assistant_SIP_CallPeerRequest, FillTwelve)
    ->Name("BM_MessageRoundTrip/12_fields");

// The attributes of a message's text, in order, as the archive writes them.
template <typename Message, void (*Fill)(Message&)>
std::pair<std::string, std::vector<std::pair<std::string, std::string>>> Attributes() {
  Message message;
  Fill(message);
  Brm::BrmMQ_Msg* frame = message.MakeMsg(-1);
  TiXmlDocument document;
  document.Parse(std::string(reinterpret_cast<const char*>(frame->GetData()), frame->GetLength()).c_str());
  Brm::CBrmMessageHelper::FreeMsg(frame);
  std::vector<std::pair<std::string, std::string>> attributes;
  const TiXmlElement* element = document.FirstChildElement();
  for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
    attributes.emplace_back(a->Name(), a->Value());
  }
  return std::make_pair(std::string(element->Value()), attributes);
}

// Bare TinyXML: build the element, print it compactly, parse the text and
// read every attribute back.
template <typename Message, void (*Fill)(Message&)>
void BM_BareTinyXml(benchmark::State& state) {
  const auto text = Attributes<Message, Fill>();
  for (auto _ : state) {
    TiXmlElement element(text.first);
    for (const auto& attribute : text.second) element.SetAttribute(attribute.first, attribute.second);
    std::string printed;
    printed << element;
    TiXmlDocument document;
    document.Parse(printed.c_str());
    const TiXmlElement* parsed = document.FirstChildElement();
    size_t total = 0;
    for (const auto& attribute : text.second) {
      const char* value = parsed ? parsed->Attribute(attribute.first.c_str()) : nullptr;
      total += value ? std::string(value).size() : 0;
    }
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK_TEMPLATE(BM_BareTinyXml, CQVMBMessage_PolicyUpdated, FillOne)->Name("BM_BareTinyXml/1_field");
BENCHMARK_TEMPLATE(BM_BareTinyXml, CQVMBMessage_Assistant_SIP_CallPeerRequest, FillTwelve)
    ->Name("BM_BareTinyXml/12_fields");

// The worst texts under the limits (kMaxXmlBytes, kMaxXmlAttributes,
// kMaxXmlNodes), each an element holding as many units as fit:
//   0: a policy message holding elements that each carry the most
//      attributes, with names that share a long beginning (TinyXML compares
//      each with those before it on the element);
//   1: a package of one repeated container (count -1), as many elements as
//      fit (each becomes a copy appended to the package's children);
//   2: a policy message holding comments;
//   3: a policy message holding runs of text, each ended by an empty
//      comment;
//   4: case 0's element, each followed by a comment;
//   5: case 0's element, each followed by a run of text.
// Comments and runs of text take the bytes that the nodes leave: TinyXML
// copies them a byte at a time.
const char kRepeatedDefinition[] =
    "<Packages><BrmPdu name=\"brmbench.repeated\"><Node name=\"item\" isContainer=\"1\" count=\"-1\">"
    "<Node name=\"v\" dataType=\"Int32\"/></Node></BrmPdu></Packages>";

std::string MostAttributes() {
  std::string element = "<e";
  for (unsigned int i = 0; i < Brm::kMaxXmlAttributes; ++i) {
    element += " attribute_with_a_long_shared_beginning_" + std::to_string(100 + i) + "=\"\"";
  }
  return element + "/>";
}

std::string WorstText(int kind) {
  const size_t budget = Brm::kMaxXmlBytes - 64;
  std::string text =
      "<com.kivo.app.framework.policy.init_user packed_settings=\"24=b:1;\" version=\"10000\">";
  std::string close = "</com.kivo.app.framework.policy.init_user>";
  unsigned int nodes = 3;
  if (kind == 1) {
    text = "<brmbench.repeated>";
    close = "</brmbench.repeated>";
    nodes = 1;
  } else {
    CQVMBMessage_InitUserPolicySettings registers;
    (void)registers;
  }
  // A unit is `before`, then the filler bytes, then `after`.
  struct Unit {
    std::string before;
    std::string after;
    unsigned int nodes;
  };
  const unsigned int elementNodes = 1 + Brm::kMaxXmlAttributes;
  const Unit units[] = {
      {MostAttributes(), "", elementNodes},
      {"<item v=\"1\"/>", "", 2},
      {"<!--", "-->", 1},
      {"", "<!---->", 2},
      {MostAttributes() + "<!--", "-->", elementNodes + 1},
      {MostAttributes(), "", elementNodes + 1},
  };
  const Unit& unit = units[kind];
  size_t filler = 0;
  if (kind >= 2) {
    const size_t count = (Brm::kMaxXmlNodes - nodes) / unit.nodes;
    filler = (budget - text.size() - close.size()) / count - unit.before.size() - unit.after.size();
  }
  const std::string piece = unit.before + std::string(filler, 'x') + unit.after;
  while (text.size() + piece.size() + close.size() <= budget && nodes + unit.nodes <= Brm::kMaxXmlNodes) {
    text += piece;
    nodes += unit.nodes;
  }
  return text + close;
}

bool RegisterRepeated() {
  wchar_t folder[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, folder);
  const std::wstring path = std::wstring(folder) + L"brmbench_repeated.xml";
  FILE* file = _wfopen(path.c_str(), L"wb");
  if (!file) return false;
  std::fputs(kRepeatedDefinition, file);
  std::fclose(file);
  const int read = Brm::CBrmArchiveService::ReadPackageDefineFile(Brm::CStringT<wchar_t>(path.c_str()));
  ::DeleteFileW(path.c_str());
  return read == 1;
}

void BM_WorstTextParse(benchmark::State& state) {
  static const bool registered = RegisterRepeated();
  const std::string text = WorstText(static_cast<int>(state.range(0)));
  if (!registered) state.SkipWithError("the repeated package was not registered");
  for (auto _ : state) {
    Brm::IBrmArchiveObject* parsed = Brm::CBrmArchiveService::ParseStream(
        reinterpret_cast<const unsigned char*>(text.c_str()), static_cast<unsigned int>(text.size() + 1),
        Brm::IBrmArchiveStream::XmlStream);
    if (!parsed) state.SkipWithError("the text did not parse");
    Brm::CBrmArchiveService::FreeArchiveObject(parsed);
  }
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_WorstTextParse)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

void BM_WorstTextBareTinyXml(benchmark::State& state) {
  const std::string text = WorstText(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    TiXmlDocument document;
    document.Parse(text.c_str());
    if (document.Error()) state.SkipWithError("TinyXML refused the text");
  }
}
BENCHMARK(BM_WorstTextBareTinyXml)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

}  // namespace
