// The encrypted-log header and the session set-up against a stand-in crypto
// utility registered in the message queue as the web-service module.
#include <brm/logging/log_crypto.h>
#include <brm/messaging/message_queue.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Brm::CStringT;

// The length is passed explicitly, so a zero inside the text would not cut the copy short, and a
// failed comparison prints both strings in full.
std::string S(const CStringT<char>& text) {
  return std::string(text.c_str(), text.GetLength());
}

TEST(LogMetaHeader, ComposeAndParse) {
  // Starts with some text, so the exact comparison below also proves that composing replaces the
  // output and does not append to it.
  CStringT<char> out("old");
  ASSERT_EQ(1, kcryptor::ComposeLogMetaInfo(out, CStringT<char>("1"), CStringT<char>("p"),
                                            CStringT<char>("s"), CStringT<char>("i")));
  EXPECT_EQ("ReceiverVersion:1\nCipheredPassword:p\nCipherSignature:s\nLoggerInfo:i\nEnd\n", S(out));
  kcryptor::MetaData_s parsed;
  EXPECT_EQ(1, kcryptor::ParseLogMetaData(out, parsed));
  EXPECT_EQ("1", S(parsed.receiverVersion));
  EXPECT_EQ("p", S(parsed.cipheredPassword));
  EXPECT_EQ("s", S(parsed.cipherSignature));
  EXPECT_EQ("i", S(parsed.loggerInfo));
}

// A value with a line break could add header lines of its own: refused, and
// the output keeps what it held.
TEST(LogMetaHeader, LineBreaksInValuesAreRefused) {
  CStringT<char> out("kept");
  EXPECT_EQ(
      0, kcryptor::ComposeLogMetaInfo(out, CStringT<char>("1"), CStringT<char>("p\nCipherSignature:forged"),
                                      CStringT<char>("s"), CStringT<char>("i")));
  // A lone carriage return at the very end of the last value is refused too, so the check covers
  // more than line feeds and more than one field.
  EXPECT_EQ(0, kcryptor::ComposeLogMetaInfo(out, CStringT<char>("1"), CStringT<char>("p"),
                                            CStringT<char>("s"), CStringT<char>("i\r")));
  EXPECT_EQ("kept", S(out));
}

TEST(LogMetaHeader, ParseTable) {
  // Here fields is what the structure holds after the call, also when result is 0. A failed parse
  // keeps the values read so far and leaves the others empty: without a LoggerInfo line the first
  // three are still filled in.
  const struct {
    const char* text;
    int result;
    const char* fields[4];
  } cases[] = {
      {"ReceiverVersion:1\nCipheredPassword:p\nCipherSignature:s\n", 0, {"1", "p", "s", ""}},
      {"", 0, {"", "", "", ""}},
      {"junk ReceiverVersion:10\nCipheredPassword:pw\nCipherSignature:sig\nLoggerInfo:app 1\nEnd\n",
       1,
       {"10", "pw", "sig", "app 1"}},
      // An empty value runs into the next line.
      {"ReceiverVersion:1\nCipheredPassword:\nCipherSignature:s\nLoggerInfo:i\nEnd\n",
       0,
       {"1", "\nCipherSignature:s", "", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Reused: it holds the previous log's header, none of which may remain.
    kcryptor::MetaData_s parsed;
    // Fills every field, so a value left over from this header would show in the checks below. It
    // has no End line and still parses, so the parser does not insist on one.
    ASSERT_EQ(
        1, kcryptor::ParseLogMetaData(
               CStringT<char>("ReceiverVersion:9\nCipheredPassword:old\nCipherSignature:o\nLoggerInfo:o\n"),
               parsed));
    EXPECT_EQ(c.result, kcryptor::ParseLogMetaData(CStringT<char>(c.text), parsed));
    EXPECT_EQ(c.fields[0], S(parsed.receiverVersion));
    EXPECT_EQ(c.fields[1], S(parsed.cipheredPassword));
    EXPECT_EQ(c.fields[2], S(parsed.cipherSignature));
    EXPECT_EQ(c.fields[3], S(parsed.loggerInfo));
  }
}

// A reversible stand-in: text form is "t:" + value; a password sealed for a
// peer is "sealed(<password>)" signed "sig".
class FakeCrypto : public QV_webservice::IKivoCryptoUtil, public QV_webservice::IQVWebServiceAPI {
 public:
  int ToText(const CStringT<char>& value, CStringT<char>& text) override {
    text = ("t:" + S(value)).c_str();
    return 1;
  }
  int FromText(const CStringT<char>& text, CStringT<char>& value) override {
    const std::string t = S(text);
    // Searching backwards from position 0 can only match at the start, which makes this a prefix
    // test. A value handed over without its text form is therefore refused, not silently accepted.
    if (t.rfind("t:", 0) != 0) return 0;
    value = t.substr(2).c_str();
    return 1;
  }
  int GenerateKeyPair(int kind, CStringT<char>& publicKey, CStringT<char>& privateKey) override {
    // Kind and keys go into the record, so the test can check which steps ran, in what order and
    // with which keys. The text conversions and GeneratePassword leave no entry.
    calls.push_back("keys " + std::to_string(kind));
    publicKey = "pub";
    privateKey = "priv";
    return 1;
  }
  int GeneratePassword(CStringT<char>& password) override {
    password = "secret";
    return 1;
  }
  int SealPassword(int kind, const CStringT<char>& own, const CStringT<char>& peer,
                   const CStringT<char>& password, CStringT<char>& ciphered,
                   CStringT<char>& signature) override {
    // Both keys are recorded as they arrive. The test expects "priv" and "peerkey" without "t:",
    // which shows that the peer's key was converted from its text form before sealing.
    calls.push_back("seal " + std::to_string(kind) + " " + S(own) + " " + S(peer));
    ciphered = ("sealed(" + S(password) + ")").c_str();
    signature = "sig";
    return 1;
  }
  int OpenPassword(int kind, const CStringT<char>& own, const CStringT<char>& peer,
                   const CStringT<char>& ciphered, const CStringT<char>& signature,
                   CStringT<char>& password) override {
    calls.push_back("open " + std::to_string(kind) + " " + S(own) + " " + S(peer));
    const std::string c = S(ciphered);
    if (S(signature) != "sig" || c.rfind("sealed(", 0) != 0) return 0;
    // Drops the 7 characters of "sealed(" and the closing bracket. For "sealed(secret)", 14
    // characters long, that is 14 - 8 = 6 characters from position 7: "secret".
    password = c.substr(7, c.size() - 8).c_str();
    return 1;
  }
  QV_webservice::IKivoCryptoUtil* GetCryptoUtil() override { return this; }
  std::vector<std::string> calls;
};

class WebServiceModule : public Brm::IBrmMessageQueueClient {
 public:
  void OnNotify(const char*, uintptr_t, uintptr_t) override {}
  int OnMessage(const char*, uintptr_t, Brm::BrmMQ_Msg*, uintptr_t) override { return 0; }
  const char* GetClientName() override { return "com.QuorVex.module.WebService"; }
  void* QueryClassInterface(const char* name) override {
    // The result travels as void*, so the cast must pick the interface that was asked for.
    // FakeCrypto has two bases, and a plain &crypto would give the address of the whole object,
    // which need not be that of its IQVWebServiceAPI part.
    return std::string(name) == "kivous.class.IQVWebServiceAPI"
               ? static_cast<QV_webservice::IQVWebServiceAPI*>(&crypto)
               : nullptr;
  }
  FakeCrypto crypto;
};

TEST(LogSession, NewAndExistingSessions) {
  kcryptor::PeerDescription_s peer{0, CStringT<char>("t:peerkey")};
  kcryptor::SessionInfo_s session;
  EXPECT_EQ(nullptr, kcryptor::GetCryptoUtil());
  EXPECT_EQ(0, kcryptor::MakeSession(&peer, session));  // no web-service module

  WebServiceModule module;
  // The queue reports success as 0, while MakeSession reports it as 1.
  ASSERT_EQ(0, BrmMQ_GetService()->RegisterClient(&module));
  EXPECT_EQ(&module.crypto, kcryptor::GetCryptoUtil());

  // An empty session gets new keys and a new password, which is then sealed for the peer. Each
  // field is stored in text form, hence the "t:" on all five values below.
  ASSERT_EQ(1, kcryptor::MakeSession(&peer, session));
  EXPECT_EQ("t:pub", S(session.publicKey));
  EXPECT_EQ("t:priv", S(session.privateKey));
  EXPECT_EQ("t:secret", S(session.password));
  EXPECT_EQ("t:sealed(secret)", S(session.cipheredPassword));
  EXPECT_EQ("t:sig", S(session.cipherSignature));

  // The same ciphered password later gives the password back.
  kcryptor::SessionInfo_s again = session;
  // Only the password is blanked. Keys, ciphered password and signature stay, which makes
  // MakeSession open the old password and not create another.
  again.password = "";
  ASSERT_EQ(1, kcryptor::MakeSession(&peer, again));
  EXPECT_EQ("t:secret", S(again.password));
  // The record covers both sessions: the first made keys and sealed, the second added a single
  // "open". Any further "keys" or "seal" would mean that the existing session had been replaced.
  // The peer's kind 0 reaches the utility as 1.
  EXPECT_EQ((std::vector<std::string>{"keys 1", "seal 1 priv peerkey", "open 1 priv peerkey"}),
            module.crypto.calls);

  // A peer of another kind is refused before any key is made.
  module.crypto.calls.clear();
  kcryptor::PeerDescription_s other{1, CStringT<char>("t:peerkey")};
  kcryptor::SessionInfo_s fresh;
  EXPECT_EQ(0, kcryptor::MakeSession(&other, fresh));
  EXPECT_EQ(0, kcryptor::MakeSession(nullptr, fresh));
  EXPECT_TRUE(module.crypto.calls.empty());
  // An existing session without its signature fails.
  again.cipherSignature = "";
  // The ciphered password is still set, so this counts as an existing session and must fail; it
  // must not fall back to making a new one.
  EXPECT_EQ(0, kcryptor::MakeSession(&peer, again));
  // The queue was given the address of a local object, so the module is unregistered before it
  // goes out of scope.
  EXPECT_EQ(0, BrmMQ_GetService()->UnregisterClient(&module));
}

}  // namespace
