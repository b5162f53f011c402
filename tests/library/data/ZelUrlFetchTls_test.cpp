// A fetch from an HTTPS server whose certificate nobody vouches for must fail: the peer is
// verified. The server runs on 127.0.0.1 with a self-signed certificate made for the test.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <thread>

#include "ZelGuard.h"
#include "ZelUrlFetch.h"

namespace {

// Serves one TLS connection on an ephemeral loopback port, answering with a fixed page.
class SelfSignedServer {
public:
  // An early return leaves m_port at 0 and starts no thread, so a failed setup shows up in the
  // test's check of the port.
  SelfSignedServer() {
    ZelUniquePtr<EVP_PKEY, EVP_PKEY_free> key(EVP_EC_gen("P-256"));
    ZelUniquePtr<X509, X509_free> certificate(X509_new());
    if (!key || !certificate)
      return;
    // The version field counts from zero: 2 stands for an X.509 version 3 certificate.
    X509_set_version(certificate.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), 1);
    // Valid from an hour ago until an hour from now, so the dates give no cause for refusal and
    // only the missing issuer does.
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 3600);
    X509_set_pubkey(certificate.get(), key.get());
    X509_NAME *name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("127.0.0.1"), -1, -1,
                               0);
    // Issuer and subject are the same name and the signature below uses the certificate's own key:
    // that makes it self-signed.
    X509_set_issuer_name(certificate.get(), name);
    X509_sign(certificate.get(), key.get(), EVP_sha256());

    m_context.reset(SSL_CTX_new(TLS_server_method()));
    // The context takes its own references to certificate and key, so the two local guards may
    // drop theirs when the constructor ends.
    SSL_CTX_use_certificate(m_context.get(), certificate.get());
    SSL_CTX_use_PrivateKey(m_context.get(), key.get());

    m_socket = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || listen(m_socket, 4) != 0)
      return;
    socklen_t length = sizeof address;
    getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &length);
    m_port = ntohs(address.sin_port);
    // Started last, because serveOne reads m_context and m_socket without a lock.
    m_thread = std::thread([this] { serveOne(); });
  }

  // Joins before closing, so the thread never polls a closed descriptor. If no client came, this
  // waits for the ten seconds of the poll in serveOne.
  ~SelfSignedServer() {
    if (m_thread.joinable())
      m_thread.join();
    if (m_socket >= 0)
      close(m_socket);
  }

  int port() const { return m_port; }

private:
  void serveOne() {
    pollfd p{m_socket, POLLIN, 0};
    if (poll(&p, 1, 10000) <= 0)
      return;
    int connection = accept(m_socket, nullptr, nullptr);
    if (connection < 0)
      return;
    SSL *ssl = SSL_new(m_context.get());
    SSL_set_fd(ssl, connection);
    // A client that rejects the certificate breaks off the handshake, so the page goes out only to
    // one that accepted it.
    if (SSL_accept(ssl) == 1) {
      const char response[] = "HTTP/1.0 200 OK\r\nContent-Length: 6\r\nConnection: close\r\n\r\nsecret";
      SSL_write(ssl, response, sizeof response - 1);
      SSL_shutdown(ssl);
    }
    SSL_free(ssl);
    close(connection);
  }

  ZelUniquePtr<SSL_CTX, SSL_CTX_free> m_context;
  int m_socket = -1;
  int m_port = 0;
  std::thread m_thread;
};

TEST(FetchTls, anUnverifiedPeerIsRefused) {
  SelfSignedServer server;
  ASSERT_NE(server.port(), 0);
  std::string url = "https://127.0.0.1:" + std::to_string(server.port()) + "/";
  void *data = nullptr;
  uint64_t length = 0;
  testing::internal::CaptureStderr();
  bool fetched = ZelUrl_fetch(url.c_str(), &data, &length);
  std::string log = testing::internal::GetCapturedStderr();
  if (fetched)
    free(data);
  EXPECT_FALSE(fetched);
  // The message is pinned as well as the failure: a refused connection or a timeout would also
  // return false, without showing that the certificate was checked.
  EXPECT_NE(log.find("Error: cURL request failed: SSL peer certificate or SSH remote key was not OK (60)"),
            std::string::npos)
      << log;
}

} // namespace
