#include "html_elements.h"

#include <initializer_list>
#include <vector>

namespace invitation_html {

namespace {

const wchar_t* const kNames[] = {
#define INVITATION_HTML_ELEMENT_NAME(id, name) L"" name,
    INVITATION_HTML_ELEMENTS(INVITATION_HTML_ELEMENT_NAME)
#undef INVITATION_HTML_ELEMENT_NAME
};

std::vector<ElementInfo> MakeInfos() {
  std::vector<ElementInfo> infos(kKnownElements);
  const auto add = [&infos](uint32_t trait, std::initializer_list<Element> elements) {
    for (Element element : elements) infos[element].traits |= trait;
  };
  add(kWritten, {kA,     kB,     kStrong, kI,     kEm,  kU,  kS,  kStrike,  kSub,   kSup,
                 kSmall, kBig,   kFont,   kSpan,  kDiv, kP,  kBr, kHr,      kPre,   kCode,
                 kH1,    kH2,    kH3,     kH4,    kH5,  kH6, kUl, kOl,      kLi,    kBlockquote,
                 kTable, kThead, kTbody,  kTfoot, kTr,  kTd, kTh, kCaption, kCenter});
  for (uint32_t i = 0; i < kKnownElements; ++i) {
    if (infos[i].traits & kWritten) infos[i].writtenAs = static_cast<Element>(i);
  }
  // Blocks a browser shows on lines of their own: written as the block of
  // the allow-list that shows them so, without what makes them more.
  const auto writtenAs = [&infos](Element as, std::initializer_list<Element> elements) {
    for (Element element : elements) {
      infos[element].traits |= kWritten;
      infos[element].writtenAs = as;
    }
  };
  writtenAs(kDiv, {kAddress,  kArticle,    kAside,    kDd,     kDetails, kDialog,  kDl,     kDt,
                   kFieldset, kFigcaption, kFigure,   kFooter, kForm,    kHeader,  kHgroup, kLegend,
                   kMain,     kNav,        kOptgroup, kOption, kSearch,  kSection, kSummary});
  writtenAs(kUl, {kDir, kMenu});
  writtenAs(kPre, {kListing});
  add(kVoid, {kArea, kBase, kBasefont, kBgsound, kBr, kCol, kEmbed, kFrame, kHr, kImage, kImg, kInput,
              kKeygen, kLink, kMeta, kParam, kSource, kTrack, kWbr});
  add(kRawText,
      {kIframe, kNoembed, kNoframes, kNoscript, kPlaintext, kScript, kStyle, kTextarea, kTitle, kXmp});
  add(kDropsContent, {kMath, kSelect, kSvg, kTemplate});
  add(kHidesContent, {kAudio, kVideo});
  add(kSpecial,
      {kAddress, kApplet,   kArea,     kArticle,  kAside,  kBase,    kBasefont, kBgsound,    kBlockquote,
       kBody,    kBr,       kButton,   kCaption,  kCenter, kCol,     kColgroup, kDd,         kDetails,
       kDir,     kDiv,      kDl,       kDt,       kDialog, kEmbed,   kFieldset, kFigcaption, kFigure,
       kFooter,  kForm,     kFrame,    kFrameset, kH1,     kH2,      kH3,       kH4,         kH5,
       kH6,      kHead,     kHeader,   kHgroup,   kHr,     kHtml,    kIframe,   kImg,        kInput,
       kKeygen,  kLi,       kLink,     kListing,  kMain,   kMarquee, kMenu,     kMeta,       kNav,
       kNoembed, kNoframes, kNoscript, kObject,   kOl,     kP,       kParam,    kPlaintext,  kPre,
       kScript,  kSearch,   kSection,  kSelect,   kSource, kStyle,   kSummary,  kTable,      kTbody,
       kTd,      kTemplate, kTextarea, kTfoot,    kTh,     kThead,   kTitle,    kTr,         kTrack,
       kUl,      kWbr,      kXmp});
  add(kScope, {kApplet, kCaption, kHtml, kTable, kTd, kTh, kMarquee, kObject, kTemplate});
  add(kListScope, {kOl, kUl});
  add(kButtonScope, {kButton});
  add(kTableScope, {kHtml, kTable, kTemplate});
  add(kClosesParagraph,
      {kAddress,  kArticle,    kAside,   kBlockquote, kCenter,    kDetails, kDialog, kDir,  kDiv, kDl,
       kFieldset, kFigcaption, kFigure,  kFooter,     kHeader,    kHgroup,  kMain,   kMenu, kNav, kOl,
       kP,        kSearch,     kSection, kSummary,    kUl,        kH1,      kH2,     kH3,   kH4,  kH5,
       kH6,       kPre,        kListing, kForm,       kPlaintext, kXmp,     kHr});
  add(kHeading, {kH1, kH2, kH3, kH4, kH5, kH6});
  add(kImpliedEnd, {kDd, kDt, kLi, kOptgroup, kOption, kP, kRb, kRp, kRt, kRtc});
  add(kImpliedEndThorough, {kDd, kDt, kLi, kOptgroup, kOption, kP, kRb, kRp, kRt, kRtc, kCaption, kColgroup,
                            kTbody, kTd, kTfoot, kTh, kThead, kTr});
  add(kFormatting, {kA, kB, kBig, kCode, kEm, kFont, kI, kNobr, kS, kSmall, kStrike, kStrong, kTt, kU});
  add(kEndsInScope,
      {kAddress, kArticle, kAside,    kBlockquote, kButton, kCenter, kDetails, kDialog,  kDir,
       kDiv,     kDl,      kFieldset, kFigcaption, kFigure, kFooter, kHeader,  kHgroup,  kListing,
       kMain,    kMenu,    kNav,      kOl,         kPre,    kSearch, kSection, kSummary, kUl});
  add(kEndsFramesetChance, {kPre,   kListing,  kLi,  kDd,     kDt,     kButton,   kApplet, kMarquee, kObject,
                            kTable, kArea,     kBr,  kEmbed,  kImg,    kImage,    kKeygen, kWbr,     kInput,
                            kHr,    kTextarea, kXmp, kIframe, kSelect, kTemplate, kBody});
  add(kBreaksOutOfForeign,
      {kB,     kBig,   kBlockquote, kBody,   kBr,   kCenter, kCode,  kDd, kDiv,  kDl,   kDt,
       kEm,    kEmbed, kH1,         kH2,     kH3,   kH4,     kH5,    kH6, kHead, kHr,   kI,
       kImg,   kLi,    kListing,    kMenu,   kMeta, kNobr,   kOl,    kP,  kPre,  kRuby, kS,
       kSmall, kSpan,  kStrong,     kStrike, kSub,  kSup,    kTable, kTt, kU,    kUl,   kVar});
  add(kSetsMode, {kCaption, kColgroup, kSelect, kTable, kTbody, kTd, kTemplate, kTfoot, kTh, kThead, kTr});
  return infos;
}

}  // namespace

const ElementInfo& InfoOf(uint32_t element) {
  static const std::vector<ElementInfo> kInfos = MakeInfos();
  static const ElementInfo kUnknown;
  return element < kKnownElements ? kInfos[element] : kUnknown;
}

const wchar_t* NameOf(Element element) {
  return kNames[element];
}

uint32_t CElementNames::IdOf(const std::wstring& name) {
  static const std::unordered_map<std::wstring, uint32_t> kKnown = [] {
    std::unordered_map<std::wstring, uint32_t> known;
    for (uint32_t i = 0; i < kKnownElements; ++i) known.emplace(kNames[i], i);
    return known;
  }();
  const auto found = kKnown.find(name);
  if (found != kKnown.end()) return found->second;
  return others_.emplace(name, Count()).first->second;
}

}  // namespace invitation_html
