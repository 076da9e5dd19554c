/*
 * Compares the interface ids that the office headers declare with the ids written out as text in a
 * table. Each row pairs the compiler's __uuidof value with its registry-format string; the loop
 * parses the string and compares the two as binary. No COM object is created, so the check runs
 * without the host applications.
 */
#include <windows.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include "office/addin_interfaces.h"
#include "office/outlook_interfaces.h"
#include "office/word_interfaces.h"

namespace {

struct IdCase {
  const char* name;
  // A reference to the id that __uuidof yields, which has static storage and so outlives the
  // table.
  const IID& declared;
  // Registry format with the braces, which IIDFromString requires.
  const wchar_t* published;
};

// Each id is written twice in the headers (the MIDL_INTERFACE text and the
// __uuidof bytes); both must be the published value.
TEST(OfficeDeclarationsTest, InterfaceIdsAreThePublishedValues) {
  const IdCase cases[] = {
      {"IDTExtensibility2", __uuidof(office::IDTExtensibility2), L"{B65AD801-ABAF-11D0-BB8B-00A0C90F2744}"},
      {"IRibbonExtensibility", __uuidof(office::IRibbonExtensibility),
       L"{000C0396-0000-0000-C000-000000000046}"},
      {"IRibbonControl", __uuidof(office::IRibbonControl), L"{000C0395-0000-0000-C000-000000000046}"},
      {"IRibbonUI", __uuidof(office::IRibbonUI), L"{000C03A7-0000-0000-C000-000000000046}"},
      {"_Application", __uuidof(outlook::_Application), L"{00063001-0000-0000-C000-000000000046}"},
      {"_Explorer", __uuidof(outlook::_Explorer), L"{00063003-0000-0000-C000-000000000046}"},
      {"_Inspector", __uuidof(outlook::_Inspector), L"{00063005-0000-0000-C000-000000000046}"},
      {"MAPIFolder", __uuidof(outlook::MAPIFolder), L"{00063006-0000-0000-C000-000000000046}"},
      {"_CalendarView", __uuidof(outlook::_CalendarView), L"{00063099-0000-0000-C000-000000000046}"},
      {"_AppointmentItem", __uuidof(outlook::_AppointmentItem), L"{00063033-0000-0000-C000-000000000046}"},
      {"ApplicationEvents", __uuidof(outlook::ApplicationEvents), L"{0006304E-0000-0000-C000-000000000046}"},
      {"InspectorsEvents", __uuidof(outlook::InspectorsEvents), L"{00063079-0000-0000-C000-000000000046}"},
      {"ExplorersEvents", __uuidof(outlook::ExplorersEvents), L"{00063078-0000-0000-C000-000000000046}"},
      {"ExplorerEvents_10", __uuidof(outlook::ExplorerEvents_10), L"{0006300F-0000-0000-C000-000000000046}"},
      {"ItemsEvents", __uuidof(outlook::ItemsEvents), L"{00063077-0000-0000-C000-000000000046}"},
      {"ItemEvents_10", __uuidof(outlook::ItemEvents_10), L"{0006302B-0000-0000-C000-000000000046}"},
      {"InspectorEvents_10", __uuidof(outlook::InspectorEvents_10),
       L"{0006302A-0000-0000-C000-000000000046}"},
      {"Word _Document", __uuidof(word::_Document), L"{0002096B-0000-0000-C000-000000000046}"},
  };
  for (const IdCase& c : cases) {
    // Starts as zeros for each row, so no value carries over from the row before.
    IID published = {};
    // A string that does not parse ends the test here, since a comparison with it would mean
    // nothing.
    ASSERT_EQ(::IIDFromString(c.published, &published), S_OK) << c.name;
    // A mismatch is recorded and the loop goes on, so one run reports all differing ids by name.
    // For the Word row, the text 0002096B must equal the declared first field 0x0002096B, and
    // likewise for the remaining fields.
    EXPECT_TRUE(::IsEqualIID(c.declared, published)) << c.name;
  }
}

}  // namespace
