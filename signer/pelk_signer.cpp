// libPelkSigner.so: signs an XML document with an enveloped XML Signature (xmlsec1 on OpenSSL).
// The signature becomes the last child of the root element and carries the signer's
// certificate in KeyInfo/X509Data; the key comes from the file the signing block names.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>
#include <xmlsec/xmlsec.h>
#include <xmlsec/errors.h>
#include <xmlsec/keys.h>
#include <xmlsec/openssl/app.h>
#include <xmlsec/openssl/crypto.h>
#include <xmlsec/openssl/evp.h>
#include <xmlsec/openssl/x509.h>
#include <xmlsec/templates.h>
#include <xmlsec/transforms.h>
#include <xmlsec/xmldsig.h>

#include "pelk_signer.h"
#include "system.h"

namespace {

using pelk::StandInCode;

struct SignerError {
  StandInCode code;
  std::string message;
};

[[noreturn]] void fail(StandInCode code, std::string message) {
  throw SignerError{code, std::move(message)};
}

// Text of a fixed-width field: up to its zero byte, or the whole field.
template <size_t N> std::string fieldText(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

bool sameLetters(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
    return std::tolower(x) == std::tolower(y);
  });
}

// ---- configuration ---------------------------------------------------------------------------

template <class Code> struct Choice {
  Code code;
  xmlSecTransformId (*transform)();
};

constexpr Choice<pelk::Canonicalization> kCanonicalizations[] = {
    {pelk::Canonicalization::Canon, xmlSecTransformInclC14NGetKlass},
    {pelk::Canonicalization::CanonComment, xmlSecTransformInclC14NWithCommentsGetKlass},
    {pelk::Canonicalization::ExclCanon, xmlSecTransformExclC14NGetKlass},
    {pelk::Canonicalization::ExclCanonComment, xmlSecTransformExclC14NWithCommentsGetKlass},
    {pelk::Canonicalization::Canon_v1_1, xmlSecTransformInclC14N11GetKlass},
    {pelk::Canonicalization::CanonComment_v1_1, xmlSecTransformInclC14N11WithCommentsGetKlass},
};
// MD5-based methods are refused: nobody should sign with them any more.
constexpr Choice<pelk::SignatureMethod> kSignatureMethods[] = {
    {pelk::SignatureMethod::RSA_SHA1, xmlSecOpenSSLTransformRsaSha1GetKlass},
    {pelk::SignatureMethod::RSA_SHA256, xmlSecOpenSSLTransformRsaSha256GetKlass},
};
constexpr Choice<pelk::DigestMethod> kDigestMethods[] = {
    {pelk::DigestMethod::SHA1, xmlSecOpenSSLTransformSha1GetKlass},
    {pelk::DigestMethod::SHA224, xmlSecOpenSSLTransformSha224GetKlass},
    {pelk::DigestMethod::SHA256, xmlSecOpenSSLTransformSha256GetKlass},
};

template <class Code, size_t N>
xmlSecTransformId choose(const Choice<Code> (&table)[N], Code code, const char* what) {
  for (const auto& c : table)
    if (c.code == code) return c.transform();
  fail(StandInCode::UnsupportedConfig,
       std::string("unsupported configuration: ") + what + " " +
           std::to_string(static_cast<int>(code)));
}

struct Methods {
  std::string encoding;
  xmlSecTransformId canonicalization;
  xmlSecTransformId signature;
  xmlSecTransformId digest;
};

// Only enveloped public-key signatures are made; the MAC method is then unused and not read.
Methods readConfig(const TPelkSignerConfig& config) {
  auto unsupported = [](const std::string& what) {
    fail(StandInCode::UnsupportedConfig, "unsupported configuration: " + what);
  };
  const std::string encoding = fieldText(config.Encoding);
  if (!sameLetters(encoding, "utf-8")) unsupported("encoding \"" + encoding + "\"");
  if (config.SignatureType != pelk::SignatureType::Enveloped)
    unsupported("signature type " + std::to_string(static_cast<int>(config.SignatureType)));
  if (config.SignatureMethodType != pelk::SignatureMethodType::Sig)
    unsupported("signature method type " +
                std::to_string(static_cast<int>(config.SignatureMethodType)));
  for (uint8_t b : config.Reserved)
    if (b != 0) unsupported("reserved bytes are not zero");
  if (config.FinalFlag != 1) unsupported("final flag " + std::to_string(config.FinalFlag));
  return {encoding,
          choose(kCanonicalizations, config.Canonicalization, "canonicalisation"),
          choose(kSignatureMethods, config.SignatureMethod, "signature method"),
          choose(kDigestMethods, config.DigestMethod, "digest method")};
}

// ---- files -----------------------------------------------------------------------------------

std::string readFile(const std::string& path, StandInCode code, const char* what) {
  if (path.empty()) fail(code, std::string(what) + ": no file named");
  std::string error;
  std::optional<std::string> bytes = pelk::stand_in::readWholeFile(path, error);
  if (!bytes) fail(code, std::string(what) + " cannot be read: " + path + ": " + error);
  return std::move(*bytes);
}

void writeFile(const std::string& path, const xmlChar* bytes, size_t size) {
  if (path.empty()) fail(StandInCode::OutputNotWritable, "output file: no file named");
  std::string error;
  if (!pelk::stand_in::writeNewFile(path, bytes, size, error))
    fail(StandInCode::OutputNotWritable, "output file cannot be written: " + path + ": " + error);
}

// ---- the key ---------------------------------------------------------------------------------

struct BioDeleter { void operator()(BIO* b) const { BIO_free(b); } };
struct KeyDeleter { void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); } };
struct CertsDeleter { void operator()(STACK_OF(X509)* s) const { sk_X509_pop_free(s, X509_free); } };
struct Pkcs12Deleter { void operator()(PKCS12* p) const { PKCS12_free(p); } };
struct XmlSecKeyDeleter { void operator()(xmlSecKeyPtr k) const { xmlSecKeyDestroy(k); } };
using Bio = std::unique_ptr<BIO, BioDeleter>;
using Key = std::unique_ptr<EVP_PKEY, KeyDeleter>;
using Certs = std::unique_ptr<STACK_OF(X509), CertsDeleter>;
using XmlSecKey = std::unique_ptr<std::remove_pointer_t<xmlSecKeyPtr>, XmlSecKeyDeleter>;

Bio memoryBio(const std::string& bytes) {
  return Bio(BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size())));
}

int passwordCallback(char* buffer, int size, int, void* password) {
  const std::string& text = *static_cast<const std::string*>(password);
  if (text.size() > static_cast<size_t>(size)) return 0;
  std::memcpy(buffer, text.data(), text.size());
  return static_cast<int>(text.size());
}

struct KeyMaterial {
  Key key;
  Certs certs{sk_X509_new_null()};
};

KeyMaterial loadPem(const std::string& bytes, const std::string& path, std::string password) {
  KeyMaterial m;
  Bio bio = memoryBio(bytes);
  m.key.reset(PEM_read_bio_PrivateKey(bio.get(), nullptr, passwordCallback, &password));
  if (!m.key) {
    const bool encrypted = bytes.find("-----BEGIN ENCRYPTED PRIVATE KEY-----") != std::string::npos ||
                           bytes.find("Proc-Type: 4,ENCRYPTED") != std::string::npos;
    fail(encrypted ? StandInCode::WrongPassword : StandInCode::KeyInvalid,
         encrypted ? "the private key in " + path + " does not open with the given password"
                   : "no private key in " + path);
  }
  Bio certBio = memoryBio(bytes);
  while (X509* cert = PEM_read_bio_X509(certBio.get(), nullptr, nullptr, nullptr))
    sk_X509_push(m.certs.get(), cert);
  return m;
}

KeyMaterial loadPkcs12(const std::string& bytes, const std::string& path,
                       const std::string& password) {
  Bio bio = memoryBio(bytes);
  std::unique_ptr<PKCS12, Pkcs12Deleter> p12(d2i_PKCS12_bio(bio.get(), nullptr));
  if (!p12) fail(StandInCode::KeyInvalid, path + " is neither a PEM nor a PKCS#12 file");
  // An empty password may have been stored as no password at all.
  const bool macOk = PKCS12_verify_mac(p12.get(), password.c_str(), -1) ||
                     (password.empty() && PKCS12_verify_mac(p12.get(), nullptr, 0));
  if (!macOk)
    fail(StandInCode::WrongPassword, path + " does not open with the given password");
  EVP_PKEY* key = nullptr;
  X509* cert = nullptr;
  STACK_OF(X509)* chain = nullptr;
  if (!PKCS12_parse(p12.get(), password.c_str(), &key, &cert, &chain))
    fail(StandInCode::KeyInvalid, "the contents of " + path + " cannot be read");
  KeyMaterial m;
  m.key.reset(key);
  if (cert) sk_X509_push(m.certs.get(), cert);
  Certs rest(chain);
  while (rest && sk_X509_num(rest.get()) > 0) sk_X509_push(m.certs.get(), sk_X509_shift(rest.get()));
  if (!m.key) fail(StandInCode::KeyInvalid, "no private key in " + path);
  return m;
}

// The xmlsec key: the private key, its certificate first, then any further certificates.
XmlSecKey loadKey(const TPelkSignerKeyBlock& block) {
  const std::string path = fieldText(block.KeyFile);
  const std::string bytes = readFile(path, StandInCode::KeyUnreadable, "key file");
  const std::string password = fieldText(block.Password);
  KeyMaterial m = bytes.find("-----BEGIN") != std::string::npos
                      ? loadPem(bytes, path, password)
                      : loadPkcs12(bytes, path, password);
  ERR_clear_error();

  int keyCert = -1;
  for (int i = 0; i < sk_X509_num(m.certs.get()) && keyCert < 0; ++i)
    if (X509_check_private_key(sk_X509_value(m.certs.get(), i), m.key.get()) == 1) keyCert = i;
  ERR_clear_error();
  if (keyCert < 0)
    fail(StandInCode::KeyInvalid, "no certificate in " + path + " belongs to its private key");

  XmlSecKey key(xmlSecKeyCreate());
  xmlSecKeyDataPtr value = key ? xmlSecOpenSSLEvpKeyAdopt(m.key.get()) : nullptr;
  if (!value || xmlSecKeySetValue(key.get(), value) < 0) {
    if (value) xmlSecKeyDataDestroy(value);
    fail(StandInCode::KeyInvalid, "the private key in " + path + " is of an unusable kind");
  }
  m.key.release();  // now owned by the xmlsec key

  xmlSecKeyDataPtr x509 = xmlSecKeyEnsureData(key.get(), xmlSecOpenSSLKeyDataX509Id);
  auto adopt = [&](X509* cert, bool isKeyCert) {
    X509* copy = X509_dup(cert);
    int rc = !copy ? -1
             : isKeyCert ? xmlSecOpenSSLKeyDataX509AdoptKeyCert(x509, copy)
                         : xmlSecOpenSSLKeyDataX509AdoptCert(x509, copy);
    if (rc < 0) {
      X509_free(copy);
      fail(StandInCode::KeyInvalid, "the certificates of " + path + " cannot be used");
    }
  };
  if (!x509) fail(StandInCode::KeyInvalid, "the certificates of " + path + " cannot be used");
  X509* own = sk_X509_value(m.certs.get(), keyCert);
  adopt(own, true);
  adopt(own, false);
  for (int i = 0; i < sk_X509_num(m.certs.get()); ++i)
    if (i != keyCert) adopt(sk_X509_value(m.certs.get(), i), false);
  return key;
}

// ---- signing ---------------------------------------------------------------------------------

// The first xmlsec error since the last reset: the deepest cause of a failure.
std::string firstXmlSecError;

void recordXmlSecError(const char*, int, const char* func, const char*, const char* subject,
                       int, const char* message) {
  if (!firstXmlSecError.empty()) return;
  firstXmlSecError = std::string(func ? func : "?") + ": " + (subject ? subject : "") +
                     (message ? std::string(" ") + message : "");
}

bool xmlSecReady = false;

void initialiseXmlSec() {
  if (xmlSecReady) return;
  xmlSecErrorsSetCallback(recordXmlSecError);
  if (xmlSecInit() < 0 || xmlSecCheckVersion() != 1 || xmlSecOpenSSLAppInit(nullptr) < 0 ||
      xmlSecOpenSSLInit() < 0)
    fail(StandInCode::CryptoUnavailable, "the XML security library cannot be initialised");
  xmlSecReady = true;
}

__attribute__((destructor)) void shutdownXmlSec() {
  if (!xmlSecReady) return;
  xmlSecOpenSSLShutdown();
  xmlSecOpenSSLAppShutdown();
  xmlSecShutdown();
  xmlSecReady = false;
}

struct DocDeleter { void operator()(xmlDocPtr d) const { xmlFreeDoc(d); } };
using Doc = std::unique_ptr<xmlDoc, DocDeleter>;

// Parses without loading anything from outside and without expanding entities.
Doc parseInput(const std::string& path) {
  const std::string bytes = readFile(path, StandInCode::InputUnreadable, "input file");
  xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
  if (!ctxt) fail(StandInCode::InputNotXml, "input file: no memory for the parser");
  Doc doc(xmlCtxtReadMemory(ctxt, bytes.data(), static_cast<int>(bytes.size()), path.c_str(),
                            nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
  std::string why;
  if (const xmlError* e = xmlCtxtGetLastError(ctxt); e && e->message) why = e->message;
  xmlFreeParserCtxt(ctxt);
  if (!doc || !xmlDocGetRootElement(doc.get())) {
    while (!why.empty() && why.back() == '\n') why.pop_back();
    fail(StandInCode::InputNotXml,
         "input file is not an XML document: " + path + (why.empty() ? "" : ": " + why));
  }
  return doc;
}

void addSignature(xmlDocPtr doc, const Methods& methods, XmlSecKey key) {
  auto failed = [](const char* step) {
    fail(StandInCode::SigningFailed, std::string(step) +
                                         (firstXmlSecError.empty() ? "" : ": " + firstXmlSecError));
  };
  xmlNodePtr signature = xmlSecTmplSignatureCreateNsPref(
      doc, methods.canonicalization, methods.signature, nullptr, BAD_CAST "ds");
  if (!signature) failed("the signature template cannot be made");
  xmlAddChild(xmlDocGetRootElement(doc), signature);
  xmlNodePtr reference =
      xmlSecTmplSignatureAddReference(signature, methods.digest, nullptr, BAD_CAST "", nullptr);
  xmlNodePtr keyInfo = xmlSecTmplSignatureEnsureKeyInfo(signature, nullptr);
  xmlNodePtr x509 = keyInfo ? xmlSecTmplKeyInfoAddX509Data(keyInfo) : nullptr;
  if (!reference || !xmlSecTmplReferenceAddTransform(reference, xmlSecTransformEnvelopedId) ||
      !x509 || !xmlSecTmplX509DataAddCertificate(x509))
    failed("the signature template cannot be made");

  xmlSecDSigCtxPtr ctx = xmlSecDSigCtxCreate(nullptr);
  if (!ctx) failed("no signature context");
  ctx->signKey = key.release();
  const int rc = xmlSecDSigCtxSign(ctx, signature);
  xmlSecDSigCtxDestroy(ctx);
  if (rc < 0) failed("the document cannot be signed");
}

void sign(const TPelkSignerFiles& files, const TPelkSignerConfig& config) {
  const Methods methods = readConfig(config);
  TPelkSignerKeyBlock block;
  static_assert(sizeof block == sizeof files.SigningBlock);
  std::memcpy(&block, files.SigningBlock, sizeof block);

  initialiseXmlSec();
  firstXmlSecError.clear();
  XmlSecKey key = loadKey(block);
  Doc doc = parseInput(fieldText(files.InputFile));
  addSignature(doc.get(), methods, std::move(key));

  xmlChar* out = nullptr;
  int size = 0;
  xmlDocDumpMemoryEnc(doc.get(), &out, &size, methods.encoding.c_str());
  if (!out) fail(StandInCode::SigningFailed, "the signed document cannot be serialised");
  try {
    writeFile(fieldText(files.OutputFile), out, static_cast<size_t>(size));
  } catch (...) {
    xmlFree(out);
    throw;
  }
  xmlFree(out);
}

void report(TPelkSignerResult* result, StandInCode code, const std::string& message) {
  if (!result) return;
  result->Code = static_cast<int32_t>(code);
  const size_t n = std::min(message.size(), sizeof result->Message - 1);
  std::memcpy(result->Message, message.data(), n);
  result->Message[n] = '\0';
}

} // namespace

extern "C" uint8_t PELK_STDCALL PelkSigner_SignXML(TPelkSignerFiles files,
                                                   TPelkSignerConfig config,
                                                   TPelkSignerResult* result) {
  try {
    sign(files, config);
    report(result, StandInCode::Signed, "");
    return 1;
  } catch (const SignerError& e) {
    report(result, e.code, e.message);
  } catch (const std::exception& e) {
    report(result, StandInCode::SigningFailed, e.what());
  } catch (...) {
    report(result, StandInCode::SigningFailed, "unexpected failure");
  }
  ERR_clear_error();
  return 0;
}
