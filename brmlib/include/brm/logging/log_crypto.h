// The header of an encrypted log and the set-up of its session.
//
// The header is five lines, each ended by one line feed:
//   ReceiverVersion:<v>  CipheredPassword:<p>  CipherSignature:<s>
//   LoggerInfo:<i>  End
// The library holds no key and encrypts nothing: the session's keys,
// password and seal come from the web-service module's crypto utility, found
// through the message-queue service. Every result is 1 (done) or 0 (failed).
#pragma once

#include <brm/export.h>
#include <brm/text/cstring.h>

namespace QV_webservice {

// The web-service module's crypto utility (declared by that module; the
// library calls these six operations, each non-zero on success).
class IKivoCryptoUtil {
 public:
  virtual int ToText(const Brm::CStringT<char>& value, Brm::CStringT<char>& text) = 0;
  virtual int FromText(const Brm::CStringT<char>& text, Brm::CStringT<char>& value) = 0;
  virtual int GenerateKeyPair(int kind, Brm::CStringT<char>& publicKey, Brm::CStringT<char>& privateKey) = 0;
  virtual int GeneratePassword(Brm::CStringT<char>& password) = 0;
  virtual int SealPassword(int kind, const Brm::CStringT<char>& ownPrivateKey,
                           const Brm::CStringT<char>& peerPublicKey, const Brm::CStringT<char>& password,
                           Brm::CStringT<char>& cipheredPassword, Brm::CStringT<char>& signature) = 0;
  virtual int OpenPassword(int kind, const Brm::CStringT<char>& ownPrivateKey,
                           const Brm::CStringT<char>& peerPublicKey,
                           const Brm::CStringT<char>& cipheredPassword, const Brm::CStringT<char>& signature,
                           Brm::CStringT<char>& password) = 0;

 protected:
  ~IKivoCryptoUtil() {}
};

// The module's API as its queue client hands it out for the class name
// "kivous.class.IQVWebServiceAPI".
class IQVWebServiceAPI {
 public:
  virtual IKivoCryptoUtil* GetCryptoUtil() = 0;

 protected:
  ~IQVWebServiceAPI() {}
};

}  // namespace QV_webservice

namespace kcryptor {

struct BRM_API PeerDescription_s {
  int kind;  // only 0 is accepted
  Brm::CStringT<char> publicKey;
};

struct BRM_API SessionInfo_s {
  Brm::CStringT<char> password;
  Brm::CStringT<char> cipheredPassword;
  Brm::CStringT<char> cipherSignature;
  Brm::CStringT<char> publicKey;
  Brm::CStringT<char> privateKey;
};

struct BRM_API MetaData_s {
  Brm::CStringT<char> receiverVersion;
  Brm::CStringT<char> cipheredPassword;
  Brm::CStringT<char> cipherSignature;
  Brm::CStringT<char> loggerInfo;
};

// The crypto utility of the client registered as
// "com.QuorVex.module.WebService", looked up afresh; null when there is none.
BRM_API QV_webservice::IKivoCryptoUtil* GetCryptoUtil();
// A new session (no ciphered password yet: a password is made and sealed for
// the peer) or an existing one (the password is opened); a missing key pair
// is generated first. Fields filled before a failure stay filled.
BRM_API int MakeSession(PeerDescription_s* peer, SessionInfo_s& session);
// The five header lines. 0, leaving `out` unchanged, when a value holds a
// line break, which would let it forge header lines.
BRM_API int ComposeLogMetaInfo(Brm::CStringT<char>& out, const Brm::CStringT<char>& receiverVersion,
                               const Brm::CStringT<char>& cipheredPassword,
                               const Brm::CStringT<char>& cipherSignature,
                               const Brm::CStringT<char>& loggerInfo);
// 1 when all four values were found and are not empty; `out` holds what
// was found of them, nothing else.
BRM_API int ParseLogMetaData(const Brm::CStringT<char>& text, MetaData_s& out);

}  // namespace kcryptor
