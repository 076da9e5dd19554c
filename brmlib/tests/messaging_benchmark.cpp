// Message round trips (MakeMsg, then ParseMsg into a second object) for a
// one-field and a twelve-field message, against bare TinyXML printing and
// parsing of the same text in the same run: the archive's own cost beside
// the XML library's.
#include <benchmark/benchmark.h>
#include <brm/messaging/message_catalogue.h>
#include <tinyxml.h>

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

}  // namespace
