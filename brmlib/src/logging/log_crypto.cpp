/*
 * Sets up a password shared with a peer and carries it in a text header. MakeSession keeps keys,
 * password and signature as text in the session, converting them for the crypto utility it looks
 * up in the web service module. ComposeLogMetaInfo writes tagged lines and ParseLogMetaData reads
 * them back; neither touches a session, so the caller moves the values across. These three return
 * 1 for success and 0 for failure.
 */
#include <brm/logging/log_crypto.h>
#include <brm/messaging/message_queue.h>

#include <cstring>
#include <sstream>
#include <string>

namespace kcryptor {

namespace {

const int kKind = 1;

bool HasLineBreak(const Brm::CStringT<char>& value) {
  const char* text = value.c_str();
  // The search covers the full stored length, so a break behind an embedded NUL counts too.
  return std::memchr(text, '\n', value.GetLength()) || std::memchr(text, '\r', value.GetLength());
}

}  // namespace

QV_webservice::IKivoCryptoUtil* GetCryptoUtil() {
  Brm::IBrmMessageQueueClient* client = BrmMQ_GetService()->FindClient("com.QuorVex.module.WebService");
  if (!client) return nullptr;
  // The cast makes no run-time check: the interface name and the type have to change together.
  QV_webservice::IQVWebServiceAPI* api = static_cast<QV_webservice::IQVWebServiceAPI*>(
      client->QueryClassInterface("kivous.class.IQVWebServiceAPI"));
  return api ? api->GetCryptoUtil() : nullptr;
}

int MakeSession(PeerDescription_s* peer, SessionInfo_s& session) {
  if (!peer || peer->publicKey.GetLength() == 0 || peer->kind != 0) return 0;
  QV_webservice::IKivoCryptoUtil* crypto = GetCryptoUtil();
  if (!crypto) return 0;

  Brm::CStringT<char> ownPrivate;
  Brm::CStringT<char> ownPublic;
  // The private key alone decides: without one a new pair replaces both key fields, otherwise the
  // stored pair is reused.
  if (session.privateKey.GetLength() == 0) {
    if (crypto->GenerateKeyPair(kKind, ownPublic, ownPrivate)) {
      crypto->ToText(ownPublic, session.publicKey);
      crypto->ToText(ownPrivate, session.privateKey);
    }
  } else {
    if (session.publicKey.GetLength() != 0) crypto->FromText(session.publicKey, ownPublic);
    crypto->FromText(session.privateKey, ownPrivate);
  }
  Brm::CStringT<char> peerPublic;
  crypto->FromText(peer->publicKey, peerPublic);
  // The conversions above go unchecked, so a key that came out empty is caught here. A pair
  // generated above stays in the session even then, and the next call reuses it.
  if (ownPrivate.GetLength() == 0 || peerPublic.GetLength() == 0) return 0;

  Brm::CStringT<char> password;
  // An empty cipheredPassword means this side makes the password and seals it; a filled one is
  // opened instead. A repeat call after sealing therefore takes the opening path.
  if (session.cipheredPassword.GetLength() == 0) {
    Brm::CStringT<char> ciphered;
    Brm::CStringT<char> signature;
    if (!crypto->GeneratePassword(password)) return 0;
    if (!crypto->SealPassword(kKind, ownPrivate, peerPublic, password, ciphered, signature)) return 0;
    crypto->ToText(password, session.password);
    crypto->ToText(ciphered, session.cipheredPassword);
    crypto->ToText(signature, session.cipherSignature);
    return 1;
  }
  // A sealed password without its signature is refused, not replaced by a new one.
  if (session.cipherSignature.GetLength() == 0) return 0;
  Brm::CStringT<char> ciphered;
  Brm::CStringT<char> signature;
  crypto->FromText(session.cipheredPassword, ciphered);
  crypto->FromText(session.cipherSignature, signature);
  if (!crypto->OpenPassword(kKind, ownPrivate, peerPublic, ciphered, signature, password)) return 0;
  crypto->ToText(password, session.password);
  return 1;
}

int ComposeLogMetaInfo(Brm::CStringT<char>& out, const Brm::CStringT<char>& receiverVersion,
                       const Brm::CStringT<char>& cipheredPassword,
                       const Brm::CStringT<char>& cipherSignature, const Brm::CStringT<char>& loggerInfo) {
  // A value with a line break would end its line early and could add lines
  // of its own (a second "CipheredPassword:" for a reader to find).
  if (HasLineBreak(receiverVersion) || HasLineBreak(cipheredPassword) || HasLineBreak(cipherSignature) ||
      HasLineBreak(loggerInfo)) {
    return 0;
  }
  std::ostringstream header;
  header << "ReceiverVersion:" << receiverVersion.c_str() << "\n"
         << "CipheredPassword:" << cipheredPassword.c_str() << "\n"
         << "CipherSignature:" << cipherSignature.c_str() << "\n"
         << "LoggerInfo:" << loggerInfo.c_str() << "\n"
         << "End\n";
  const std::string text = header.str();
  out.Assign(text.c_str(), text.size());
  return 1;
}

int ParseLogMetaData(const Brm::CStringT<char>& text, MetaData_s& out) {
  // Nothing of an earlier header may pass for this one's.
  out = MetaData_s();
  if (text.GetLength() == 0) return 0;
  const std::string all(text.c_str(), text.GetLength());
  static const char* const kTags[] = {
      "ReceiverVersion:", "CipheredPassword:", "CipherSignature:", "LoggerInfo:"};
  Brm::CStringT<char>* const fields[] = {&out.receiverVersion, &out.cipheredPassword, &out.cipherSignature,
                                         &out.loggerInfo};
  size_t position = 0;
  for (int i = 0; i < 4 && position < all.size(); ++i) {
    // Searching from the last value's end enforces the order of the tags. With
    // "ReceiverVersion:7\n" at the top, the tag is at 0, the value starts at 16, its break is at
    // 17 and the next search begins at 18.
    const size_t tag = all.find(kTags[i], position);
    if (tag == std::string::npos) break;
    const size_t start = tag + std::strlen(kTags[i]);
    // From the second character after the tag: a value is at least one
    // character long, and an empty one runs into the next line.
    const size_t end = all.find('\n', start + 1);
    if (end == std::string::npos) break;
    fields[i]->Assign(all.c_str() + start, end - start);
    position = end + 1;
  }
  // A missing tag or final line break leaves its field and the later ones empty, giving 0, though
  // fields already read stay filled. The "End" line is not checked.
  return out.receiverVersion.GetLength() && out.cipheredPassword.GetLength() &&
                 out.cipherSignature.GetLength() && out.loggerInfo.GetLength()
             ? 1
             : 0;
}

}  // namespace kcryptor
