// Names of the host's object-model members that the add-in calls through
// IDispatch (platform::LateBound), grouped by the object that has them.
#pragma once

namespace outlook::member {

// Application
inline constexpr wchar_t kVersion[] = L"Version";
inline constexpr wchar_t kInspectors[] = L"Inspectors";
inline constexpr wchar_t kExplorers[] = L"Explorers";
inline constexpr wchar_t kActiveExplorer[] = L"ActiveExplorer";
// Gives the NameSpace object, which has the members of the next group, so a folder is reached from
// the application in two steps.
inline constexpr wchar_t kSession[] = L"Session";
inline constexpr wchar_t kCreateItem[] = L"CreateItem";
inline constexpr wchar_t kLanguageSettings[] = L"LanguageSettings";
// A member of the object that LanguageSettings returns, not of the application itself. It takes an
// argument that picks which language setting is asked for.
inline constexpr wchar_t kLanguageID[] = L"LanguageID";

// NameSpace
inline constexpr wchar_t kGetDefaultFolder[] = L"GetDefaultFolder";
// Gives the MAPI session object as an IUnknown, the way from the object model down to Extended
// MAPI.
inline constexpr wchar_t kMAPIOBJECT[] = L"MAPIOBJECT";

// Explorer and Inspector
inline constexpr wchar_t kApplication[] = L"Application";
inline constexpr wchar_t kCurrentFolder[] = L"CurrentFolder";
inline constexpr wchar_t kSelection[] = L"Selection";
inline constexpr wchar_t kCurrentItem[] = L"CurrentItem";
inline constexpr wchar_t kWordEditor[] = L"WordEditor";
inline constexpr wchar_t kWidth[] = L"Width";
inline constexpr wchar_t kHeight[] = L"Height";
// An inspector's Close takes a save mode (save, discard or prompt), while an explorer's takes no
// argument.
inline constexpr wchar_t kClose[] = L"Close";

// Folder and calendar view
inline constexpr wchar_t kDefaultItemType[] = L"DefaultItemType";
inline constexpr wchar_t kCurrentView[] = L"CurrentView";
inline constexpr wchar_t kItems[] = L"Items";
// Found on a calendar view only. For a table or other view the name lookup fails, so the type of
// CurrentView matters first.
inline constexpr wchar_t kSelectedStartTime[] = L"SelectedStartTime";
inline constexpr wchar_t kSelectedEndTime[] = L"SelectedEndTime";

// Appointment
inline constexpr wchar_t kMeetingStatus[] = L"MeetingStatus";
inline constexpr wchar_t kRecurrenceState[] = L"RecurrenceState";
inline constexpr wchar_t kGetInspector[] = L"GetInspector";
// For one occurrence of a series this is the recurring master appointment; for an ordinary item it
// is the folder that holds it.
inline constexpr wchar_t kParent[] = L"Parent";
inline constexpr wchar_t kStart[] = L"Start";
inline constexpr wchar_t kEnd[] = L"End";
// In whole minutes and tied to Start and End: 10:00 to 11:30 gives 90.
inline constexpr wchar_t kDuration[] = L"Duration";
inline constexpr wchar_t kSubject[] = L"Subject";
inline constexpr wchar_t kLocation[] = L"Location";
inline constexpr wchar_t kBillingInformation[] = L"BillingInformation";
inline constexpr wchar_t kBody[] = L"Body";
inline constexpr wchar_t kStartTimeZone[] = L"StartTimeZone";
// Belongs to the TimeZone object that StartTimeZone returns, not to the appointment.
inline constexpr wchar_t kID[] = L"ID";
inline constexpr wchar_t kOrganizer[] = L"Organizer";
inline constexpr wchar_t kRecipients[] = L"Recipients";
inline constexpr wchar_t kAttachments[] = L"Attachments";
inline constexpr wchar_t kUserProperties[] = L"UserProperties";
inline constexpr wchar_t kDisplay[] = L"Display";
inline constexpr wchar_t kSave[] = L"Save";
inline constexpr wchar_t kSend[] = L"Send";
inline constexpr wchar_t kDelete[] = L"Delete";

// Collections: Selection, Recipients, UserProperties, Attachments
inline constexpr wchar_t kCount[] = L"Count";
// Indexes start at 1, so a loop runs from 1 to Count inclusive.
inline constexpr wchar_t kItem[] = L"Item";
inline constexpr wchar_t kFind[] = L"Find";
// Takes a 1-based index and moves later elements down by one. After removing element 2 of 3, the
// old third is element 2, so removing several works from the end.
inline constexpr wchar_t kRemove[] = L"Remove";
inline constexpr wchar_t kAdd[] = L"Add";

// Recipient, AddressEntry, UserProperty, Attachment
inline constexpr wchar_t kName[] = L"Name";
// The meaning depends on the object: a recipient's role, an address entry's address type such as
// SMTP, or the kind of a user property or attachment.
inline constexpr wchar_t kType[] = L"Type";
inline constexpr wchar_t kSendable[] = L"Sendable";
inline constexpr wchar_t kAddressEntry[] = L"AddressEntry";
inline constexpr wchar_t kAddress[] = L"Address";
inline constexpr wchar_t kValue[] = L"Value";
inline constexpr wchar_t kPosition[] = L"Position";

}  // namespace outlook::member
